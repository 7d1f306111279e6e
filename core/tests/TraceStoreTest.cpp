// The trace store: record and system lines, blocks on disk, file alternation with the ".back" companion,
// upload packages, refusal of parts beyond the block sizes, and the block reader on damaged input.
#include "core/CZMFile.h"
#include "core/TraceBlockReader.h"
#include "core/TraceFormat.h"
#include "core/ZMSEngine.h"
#include "core/ZMString.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/security/Checksum.h"
#include "platform/security/Encoding.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

namespace {

using zm::ZMSEngine;
namespace trace = zm::trace;

// Blocks can be read only with the dictionary they were written with, so the engine and the
// readers in these tests share this one from the settings.
sec::Bytes testDictionary() {
    return *sec::base64Decode(fnd::Settings::shared().stringValue("tracking.presetDictionary"));
}

// Builds a record batch in which each line is preceded by its length in four bytes: "one" and
// "two" give (4 + 3) + (4 + 3) = 14 bytes.
sec::Bytes framed(std::initializer_list<std::string_view> lines) {
    sec::Bytes batch;
    for (std::string_view line : lines)
        trace::appendFramedRecord(batch, line);
    return batch;
}

class TraceStoreTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Record lines print local time, so the zone is fixed to make the expected texts the same
        // on each machine. The default zone is shared by the process, which is why TearDown resets
        // it.
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        m_dictionary = testDictionary();
        m_path = fnd::Paths::join(fnd::Paths::libraryFolder(), "usertrack");
    }
    void TearDown() override {
        AppTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
    }

    // Opens the store with the format's own maximum sizes, so the tests can use the kMax constants
    // as the exact limits of AppendBlock().
    void open(ZMSEngine& engine) {
        ASSERT_EQ(engine.OpenStore(trace::kMaxSystemInformation, trace::kMaxRecordBatch, m_path, m_dictionary),
                  zm::kZMSOk);
        ASSERT_TRUE(engine.IsReady());
    }
    // A missing file gives a marker, because an existing but empty file is a valid state that
    // tests compare with "".
    std::string fileText(const std::string& path) const {
        auto text = fnd::readFile(path);
        return text ? *text : "<missing>";
    }
    std::string mainText() const { return fileText(m_path); }
    std::string backText() const { return fileText(m_path + ".back"); }
    // The records of every block of a store file, in order.
    std::vector<std::string> recordsOf(const std::string& contents) const {
        auto blocks = zm::readTraceBlocks(contents, m_dictionary);
        EXPECT_TRUE(blocks.ok()) << (blocks.ok() ? "" : blocks.error().describe());
        std::vector<std::string> records;
        if (blocks.ok())
            for (const auto& block : *blocks)
                records.insert(records.end(), block.records.begin(), block.records.end());
        return records;
    }
    // Works like recordsOf(), but on a package, whose reader also checks the four-byte checksum in
    // front of the blocks.
    std::vector<std::string> packageRecords(const sec::Bytes& package) const {
        auto blocks = zm::readTracePackage(package, m_dictionary);
        EXPECT_TRUE(blocks.ok()) << (blocks.ok() ? "" : blocks.error().describe());
        std::vector<std::string> records;
        if (blocks.ok())
            for (const auto& block : *blocks)
                records.insert(records.end(), block.records.begin(), block.records.end());
        return records;
    }

    sec::Bytes m_dictionary;
    std::string m_path;
};

using Records = std::vector<std::string>;

// --- lines ---

TEST_F(TraceStoreTest, RecordLineHasEightFieldsInOrderWithDashesForEmptyArguments) {
    trace::TraceRecordFields fields;
    // The first field shows whole seconds only, while the second keeps the fraction in
    // milliseconds: the .25 appears as the final 250 of 1339372861250.
    fields.time = zmtest::kTestEpoch + 61.25;  // 08:01:01 in Shanghai
    fields.page = "Page_Home";
    fields.eventId = 2101;
    fields.arg1 = "Page_Home_search";
    fields.arg3 = "x";
    fields.sequence = 7;
    EXPECT_EQ(trace::traceRecordLine(fields),
              "2012-06-11 08:01:01||1339372861250||Page_Home||2101||Page_Home_search||-||x||dep=7");
    // The sequence number always opens the eighth field as dep=7; arguments are added behind it
    // after a comma and do not form a field of their own.
    fields.args = "title=首页,url=a";
    EXPECT_EQ(trace::traceRecordLine(fields),
              "2012-06-11 08:01:01||1339372861250||Page_Home||2101||Page_Home_search||-||x||dep=7,title=首页,url=a");
}

TEST_F(TraceStoreTest, RecordFieldsAreCutAtCharacterBoundariesSoAnyRecordFitsABatch) {
    trace::TraceRecordFields fields;
    fields.time = zmtest::kTestEpoch;
    // The text fields are made far longer than a batch could hold together, so the line fits only
    // if the fields are cut.
    fields.page = std::string(50000, 'p');
    fields.arg1 = fields.arg2 = fields.arg3 = fields.args = std::string(30000, 'a');
    std::string cjk;
    for (int i = 0; i < 2000; ++i)
        cjk += "搜";  // three bytes each
    fields.arg2 = cjk;
    const std::string line = trace::traceRecordLine(fields);
    // The 4 stands for the length that precedes a record in a batch. Without it a line could fit
    // by itself and still be too large once framed.
    EXPECT_LE(line.size() + 4, trace::kMaxRecordBatch);
    const std::size_t arg2Start = line.find("搜");
    const std::size_t arg2End = line.find("||", arg2Start);
    // find() counts bytes, so a cut inside a character would leave a remainder of 1 or 2 here.
    EXPECT_EQ((arg2End - arg2Start) % 3, 0u);  // whole characters only
    EXPECT_LE(arg2End - arg2Start, trace::kMaxRecordFieldBytes);
}

TEST_F(TraceStoreTest, SystemLineHas29ValuesEachFollowedBySeparatorsAndDashesForUnset) {
    // The place of a value depends on its key and not on the order in the dictionary: version
    // comes first, brand fourth and reserves last. The imsi without text gets a dash, just like a
    // key that is absent.
    fnd::Dictionary values{{"version", "3.0.0"}, {"brand", "Apple"}, {"reserves", "last"}, {"imsi", ""}};
    const std::string line = trace::systemInformationLine(values);
    EXPECT_EQ(line, "3.0.0||-||-||Apple||" + std::string() +
                        "-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||-||last||");
    // A single overlong value must not push the line over the limit, because AppendBlock() refuses
    // a larger system part and the records would be refused with it.
    fnd::Dictionary longValue{{"usernick", std::string(5000, 'n')}};
    EXPECT_LE(trace::systemInformationLine(longValue).size(), trace::kMaxSystemInformation);
}

TEST_F(TraceStoreTest, Crc16ArcCheckValue) {
    // The digits 1 to 9 are the customary check input for CRC variants, and 0xBB3D is the known
    // result for CRC-16/ARC. It tells this variant from others with the same polynomial.
    EXPECT_EQ(sec::crc16Arc("123456789"), 0xBB3D);
}

// --- blocks on disk ---

TEST_F(TraceStoreTest, BlockOnDiskHasBothLengthsAndAZlibStreamWithThePresetDictionary) {
    {
        // The inner scope ends the engine before the file is read, so the contents are those left
        // after shutdown.
        ZMSEngine engine;
        open(engine);
        EXPECT_EQ(engine.AppendBlock("sys||", framed({"one", "two"})), zm::kZMSOk);
    }
    const std::string file = mainText();
    ASSERT_GE(file.size(), 8u);
    // A block starts with eight bytes, two big-endian lengths: the first for the data before
    // compression, the second for the stream that follows.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    const std::uint32_t plainLength = trace::loadBigEndian32(bytes);
    const std::uint32_t streamLength = trace::loadBigEndian32(bytes + 4);
    // "sys||" takes 4 + 5 bytes with its length and the two records 4 + 3 each, 23 bytes in all.
    EXPECT_EQ(plainLength, 4u + 5u + (4u + 3u) + (4u + 3u));
    EXPECT_EQ(streamLength, file.size() - 8);

    // Inflating by hand: the stream asks for the dictionary whose Adler-32 is in its header.
    sec::Bytes plain(plainLength);
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    // zlib declares its input pointer without const but does not write through it.
    z.next_in = const_cast<Bytef*>(bytes + 8);
    z.avail_in = streamLength;
    z.next_out = plain.data();
    z.avail_out = plainLength;
    ASSERT_EQ(inflate(&z, Z_FINISH), Z_NEED_DICT);
    EXPECT_EQ(z.adler, adler32(1, m_dictionary.data(), static_cast<uInt>(m_dictionary.size())));
    // In a zlib stream the dictionary can be given only after inflate() has asked for it. The next
    // call then goes on with the same buffers where the first one stopped.
    ASSERT_EQ(inflateSetDictionary(&z, m_dictionary.data(), static_cast<uInt>(m_dictionary.size())), Z_OK);
    // The output buffer has exactly plainLength bytes, so a length in the header that is too small
    // would keep inflate() from reaching the end of the stream.
    ASSERT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    inflateEnd(&z);
    const sec::Bytes expected = [] {
        sec::Bytes b;
        trace::appendBigEndian32(b, 5);
        b.insert(b.end(), {'s', 'y', 's', '|', '|'});
        sec::Bytes records = framed({"one", "two"});
        b.insert(b.end(), records.begin(), records.end());
        return b;
    }();
    EXPECT_EQ(plain, expected);
}

// The size checks go one byte over each limit, and the last block goes exactly up to both, which
// pins the limits as inclusive.
TEST_F(TraceStoreTest, AppendRefusesWhenNotReadyEmptyOrBeyondTheOpenedSizes) {
    ZMSEngine closed;
    EXPECT_EQ(closed.AppendBlock("sys", framed({"r"})), zm::kZMSNotReady);

    ZMSEngine engine;
    open(engine);
    EXPECT_EQ(engine.AppendBlock("", framed({"r"})), zm::kZMSMissing);
    EXPECT_EQ(engine.AppendBlock("sys", sec::Bytes()), zm::kZMSMissing);
    EXPECT_EQ(engine.AppendBlock(std::string(trace::kMaxSystemInformation + 1, 's'), framed({"r"})), zm::kZMSTooLarge);
    EXPECT_EQ(engine.AppendBlock("sys", sec::Bytes(trace::kMaxRecordBatch + 1, 'x')), zm::kZMSTooLarge);
    // None of the refused calls may leave anything in the store.
    EXPECT_EQ(engine.PendingSize(), 0u);

    // The largest parts, of bytes that do not compress, still fit the compressed buffer.
    sec::Bytes noise(trace::kMaxRecordBatch);
    // The fixed start value makes the noise the same in each run. The top byte is taken because
    // the low bits of such a generator repeat after short cycles.
    std::uint32_t state = 12345;
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 24);
    EXPECT_EQ(engine.AppendBlock(std::string(trace::kMaxSystemInformation, 's'), noise), zm::kZMSOk);
}

TEST_F(TraceStoreTest, OpenRefusesAMissingDictionaryOrPath) {
    ZMSEngine engine;
    // The 100-byte dictionary, the path without text and the path that is not valid UTF-8 are
    // answered as missing arguments. A well-formed path into a folder that does not exist gets a
    // different code, from the attempt to open the file.
    EXPECT_EQ(engine.OpenStore(2048, 10240, m_path, sec::Bytes(100)), zm::kZMSMissing);
    EXPECT_EQ(engine.OpenStore(2048, 10240, "", m_dictionary), zm::kZMSMissing);
    EXPECT_EQ(engine.OpenStore(2048, 10240, std::string("bad\xff"), m_dictionary), zm::kZMSMissing);
    EXPECT_FALSE(engine.IsReady());
    EXPECT_EQ(engine.OpenStore(2048, 10240, m_path + "/no/such/folder", m_dictionary), zm::kZMSOpenFailed);
    EXPECT_FALSE(engine.IsReady());
}

// A file that can fail its writes, to show that a partial block never stays on disk.
class FailingFile : public zm::CZMFileImp {
public:
    // The engine creates its files through the factory, so the test has no object to talk to and
    // switches the failure through a static. It must be set back, as all FailingFile objects share
    // it.
    static inline bool failWrites = false;
    // A failing write really stores the first half and returns the short count, as a full disk
    // might, so there is a partial block for the engine to remove.
    std::size_t Write(const void* data, std::size_t length) override {
        if (!failWrites)
            return CZMFileImp::Write(data, length);
        return CZMFileImp::Write(data, length / 2);
    }
};

TEST_F(TraceStoreTest, AFailedWriteCutsTheFileBackSoNoPartialBlockStays) {
    ZMSEngine engine([] { return std::make_unique<FailingFile>(); });
    open(engine);
    ASSERT_EQ(engine.AppendBlock("sys", framed({"kept"})), zm::kZMSOk);
    FailingFile::failWrites = true;
    // Half of this block has reached the file. If it stayed, the next block would follow the
    // fragment, and the reader would refuse the file instead of returning "kept" and "after".
    EXPECT_EQ(engine.AppendBlock("sys", framed({"lost"})), zm::kZMSWriteFailed);
    FailingFile::failWrites = false;
    EXPECT_EQ(engine.AppendBlock("sys", framed({"after"})), zm::kZMSOk);
    EXPECT_EQ(recordsOf(mainText()), (Records{"kept", "after"}));
}

// --- packages and alternation ---

TEST_F(TraceStoreTest, FreshStoreTakesTheFirstPackageFromMainAndSwitchesBlocksToBack) {
    ZMSEngine engine;
    open(engine);
    sec::Bytes package;
    // An empty store is no error: the call succeeds, the package stays empty, and the active file
    // does not change.
    ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);
    EXPECT_TRUE(package.empty());
    EXPECT_EQ(engine.ActiveFile(), ZMSEngine::kMainFile);

    ASSERT_EQ(engine.AppendBlock("sys", framed({"a"})), zm::kZMSOk);
    const std::uint64_t mainSize = mainText().size();
    // The extra four bytes are the checksum head that a package carries in front of the file's
    // contents.
    EXPECT_EQ(engine.PendingSize(), mainSize + 4);
    ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);
    ASSERT_EQ(package.size(), mainSize + 4);
    // The checksum covers everything behind the head. It has 16 bits but is stored big-endian in
    // 32, so the first two bytes are zero.
    const std::uint16_t crc = sec::crc16Arc(sec::ByteView(package.data() + 4, package.size() - 4));
    EXPECT_EQ(package[0], 0);
    EXPECT_EQ(package[1], 0);
    EXPECT_EQ(trace::loadBigEndian32(package.data()), crc);
    EXPECT_EQ(packageRecords(package), Records{"a"});
    // Taking the package moves new blocks to the other file, so the one being uploaded stays as it
    // was sent until it is confirmed.
    EXPECT_EQ(engine.ActiveFile(), ZMSEngine::kBackFile);

    ASSERT_EQ(engine.AppendBlock("sys", framed({"b"})), zm::kZMSOk);
    EXPECT_EQ(recordsOf(backText()), Records{"b"});
    EXPECT_EQ(recordsOf(mainText()), Records{"a"});
}

TEST_F(TraceStoreTest, UnconfirmedPackageIsTakenAgainUnchangedWhileNewBlocksGoToTheOtherFile) {
    ZMSEngine engine;
    open(engine);
    ASSERT_EQ(engine.AppendBlock("sys", framed({"a"})), zm::kZMSOk);
    sec::Bytes first, second;
    ASSERT_EQ(engine.TakePackage(first), zm::kZMSOk);
    ASSERT_EQ(engine.AppendBlock("sys", framed({"b"})), zm::kZMSOk);  // the upload failed meanwhile
    // Without a confirmation the source stays the main file, and "b" went to the back file, so the
    // second package equals the first byte for byte.
    ASSERT_EQ(engine.TakePackage(second), zm::kZMSOk);
    EXPECT_EQ(first, second);
    ASSERT_EQ(engine.AppendBlock("sys", framed({"c"})), zm::kZMSOk);
    EXPECT_EQ(recordsOf(backText()), (Records{"b", "c"}));

    // Confirming empties the file that was sent and makes the other one the next source.
    ASSERT_EQ(engine.ConfirmUpload(), zm::kZMSOk);
    EXPECT_EQ(mainText(), "");
    EXPECT_EQ(engine.UploadSource(), ZMSEngine::kBackFile);
    EXPECT_EQ(engine.ConfirmUpload(), zm::kZMSMissing);  // nothing outstanding: nothing is emptied
    EXPECT_EQ(recordsOf(backText()), (Records{"b", "c"}));

    sec::Bytes third;
    ASSERT_EQ(engine.TakePackage(third), zm::kZMSOk);
    EXPECT_EQ(packageRecords(third), (Records{"b", "c"}));
    // The roles change again: the back file is now in flight, and new blocks go to the main file,
    // which the confirmation has emptied.
    EXPECT_EQ(engine.ActiveFile(), ZMSEngine::kMainFile);
    ASSERT_EQ(engine.AppendBlock("sys", framed({"d"})), zm::kZMSOk);
    EXPECT_EQ(recordsOf(mainText()), Records{"d"});
}

TEST_F(TraceStoreTest, FourBytesOrFewerGiveNoPackageAndKeepTheActiveFile) {
    // Four bytes are too few even for the eight-byte header of a block, so there is nothing to
    // send and no reason to change files.
    ASSERT_TRUE(fnd::writeFileAtomically(m_path, "abcd").ok());
    ZMSEngine engine;
    open(engine);
    EXPECT_EQ(engine.PendingSize(), 0u);
    sec::Bytes package;
    ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);
    EXPECT_TRUE(package.empty());
    EXPECT_EQ(engine.ActiveFile(), ZMSEngine::kMainFile);
}

TEST_F(TraceStoreTest, FailedUploadSurvivesARestartAndShutdownGathersEverythingInOneFile) {
    {
        ZMSEngine engine;
        open(engine);
        ASSERT_EQ(engine.AppendBlock("sys", framed({"a"})), zm::kZMSOk);
        sec::Bytes package;
        ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);  // in flight, never confirmed
        ASSERT_EQ(engine.AppendBlock("sys", framed({"b"})), zm::kZMSOk);
        EXPECT_EQ(recordsOf(backText()), Records{"b"});
    }  // exit: the back file's blocks move to the end of the main file
    EXPECT_EQ(backText(), "");
    EXPECT_EQ(recordsOf(mainText()), (Records{"a", "b"}));

    ZMSEngine engine;
    open(engine);
    // The shutdown left the back file empty, so the next run starts from the main file and sends
    // the unconfirmed block and the later one in a single package.
    EXPECT_EQ(engine.UploadSource(), ZMSEngine::kMainFile);
    sec::Bytes package;
    ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);
    EXPECT_EQ(packageRecords(package), (Records{"a", "b"}));
}

TEST_F(TraceStoreTest, AfterACrashTheBackFileIsSentFirstAndNothingIsLost) {
    // A run that ended without its shutdown: blocks in both files.
    {
        ZMSEngine writer;
        open(writer);
        ASSERT_EQ(writer.AppendBlock("sys", framed({"old"})), zm::kZMSOk);
        sec::Bytes package;
        ASSERT_EQ(writer.TakePackage(package), zm::kZMSOk);
        ASSERT_EQ(writer.AppendBlock("sys", framed({"new"})), zm::kZMSOk);
        // Both contents are copied before the store is closed, because closing gathers the blocks
        // in the main file. Writing the copies back afterwards recreates what a crash leaves
        // behind.
        const std::string main = mainText(), back = backText();
        writer.CloseStore();
        ASSERT_TRUE(fnd::writeFileAtomically(m_path, main).ok());
        ASSERT_TRUE(fnd::writeFileAtomically(m_path + ".back", back).ok());
    }
    ZMSEngine engine;
    open(engine);
    // Blocks found in the back file make it both the source and the active file on opening. "new"
    // is therefore sent before "old", which follows once the first upload is confirmed.
    EXPECT_EQ(engine.UploadSource(), ZMSEngine::kBackFile);
    EXPECT_EQ(engine.ActiveFile(), ZMSEngine::kBackFile);
    sec::Bytes package;
    ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);
    EXPECT_EQ(packageRecords(package), Records{"new"});
    ASSERT_EQ(engine.ConfirmUpload(), zm::kZMSOk);
    ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);
    EXPECT_EQ(packageRecords(package), Records{"old"});
}

// --- the reader on damaged input ---

TEST_F(TraceStoreTest, ReaderRefusesDamagedInput) {
    {
        ZMSEngine engine;
        open(engine);
        ASSERT_EQ(engine.AppendBlock("sys", framed({"a", "b"})), zm::kZMSOk);
    }
    const std::string good = mainText();
    ASSERT_TRUE(zm::readTraceBlocks(good, m_dictionary).ok());

    // Changes one byte in a copy, so the cases do not affect each other.
    auto withByte = [&](std::size_t at, char value) {
        std::string copy = good;
        copy[at] = value;
        return copy;
    };
    // Byte 0 is the highest byte of the plain length, so 0x7f there claims more than two billion
    // bytes, which must be refused by the limit. Byte 3 is the lowest and makes the length wrong
    // by one. The damaged stream is hit in its last four bytes, the checksum that ends a zlib
    // stream.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut header", good.substr(0, 6)},
        {"cut stream", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
        {"plain length beyond the block limit", withByte(0, '\x7f')},
        {"plain length one more", withByte(3, static_cast<char>(good[3] + 1))},
        {"damaged stream", withByte(good.size() - 3, static_cast<char>(good[good.size() - 3] ^ 0x55))},
    };
    for (const auto& [name, input] : cases)
        EXPECT_FALSE(zm::readTraceBlocks(input, m_dictionary).ok()) << name;
    // The stream names its dictionary by checksum, so one with other bytes does not match.
    EXPECT_FALSE(zm::readTraceBlocks(good, sec::Bytes(1024, 'x')).ok()) << "wrong dictionary";

    sec::Bytes package(4);
    package.insert(package.end(), good.begin(), good.end());
    // Flips the lowest bit of the right checksum. The blocks behind it are intact, so only the
    // head can cause the refusal.
    trace::storeBigEndian32(package.data(), sec::crc16Arc(good) ^ 1);
    EXPECT_FALSE(zm::readTracePackage(package, m_dictionary).ok()) << "bad checksum";
}

// Opening keeps the blocks from the start of the file up to the first one that cannot be read and
// drops the rest.
TEST_F(TraceStoreTest, OpeningCutsADamagedFileBackToItsLastReadableBlock) {
    std::string oneBlock;
    {
        ZMSEngine engine;
        open(engine);
        ASSERT_EQ(engine.AppendBlock("sys", framed({"a"})), zm::kZMSOk);
        oneBlock = mainText();
        ASSERT_EQ(engine.AppendBlock("sys", framed({"b"})), zm::kZMSOk);
    }
    // The second block's stream is damaged, and half a block follows.
    std::string damaged = mainText();
    // The changed byte lies in the checksum at the end of the stream while both lengths stay
    // right, so the damage shows only when the block is inflated.
    damaged[damaged.size() - 3] ^= 0x55;
    damaged += oneBlock.substr(0, oneBlock.size() / 2);
    ASSERT_TRUE(fnd::writeFileAtomically(m_path, damaged).ok());

    ZMSEngine engine;
    open(engine);
    EXPECT_EQ(mainText(), oneBlock);
    // A block added after the cut must start directly behind "a", or the file would no longer read
    // from start to end.
    ASSERT_EQ(engine.AppendBlock("sys", framed({"c"})), zm::kZMSOk);
    EXPECT_EQ(recordsOf(mainText()), (Records{"a", "c"}));
}

TEST_F(TraceStoreTest, AStoreFileAndSoAPackageNeverGrowBeyondTheLimit) {
    std::string oneBlock;
    {
        ZMSEngine engine;
        open(engine);
        ASSERT_EQ(engine.AppendBlock("sys", framed({std::string(300, 'r')})), zm::kZMSOk);
        oneBlock = mainText();
    }
    // A file written elsewhere, larger than the limit: cut at a block boundary within it.
    std::string huge;
    // Goes past the limit by more than a block, so opening has to cut the file.
    while (huge.size() <= ZMSEngine::kMaxFileSize + oneBlock.size())
        huge += oneBlock;
    ASSERT_TRUE(fnd::writeFileAtomically(m_path, huge).ok());
    ZMSEngine engine;
    open(engine);
    const std::uint64_t kept = fnd::attributesOfItem(m_path)->size;
    EXPECT_LE(kept, ZMSEngine::kMaxFileSize);
    // The blocks are all the same size, so a remainder would mean a cut inside one. Together with
    // the next check this shows that as many whole blocks are kept as fit.
    EXPECT_EQ(kept % oneBlock.size(), 0u);
    EXPECT_GT(kept + oneBlock.size(), ZMSEngine::kMaxFileSize);
    // Another block of the same content has the same size, which no longer fits. The append is
    // refused and the file keeps its length.
    EXPECT_EQ(engine.AppendBlock("sys", framed({std::string(300, 'r')})), zm::kZMSTooLarge);
    EXPECT_EQ(fnd::attributesOfItem(m_path)->size, kept);
    sec::Bytes package;
    ASSERT_EQ(engine.TakePackage(package), zm::kZMSOk);
    EXPECT_EQ(package.size(), kept + 4);
    EXPECT_EQ(packageRecords(package).size(), kept / oneBlock.size());
}

TEST_F(TraceStoreTest, StoreFilesArePrivate) {
    ZMSEngine engine;
    open(engine);
    ASSERT_EQ(engine.AppendBlock("sys", framed({"a"})), zm::kZMSOk);
    // No block has gone to the back file, yet it must exist as well, so opening creates both. The
    // mask removes the file type bits, and 0600 means that only the owner may read and write.
    for (const std::string& path : {m_path, m_path + ".back"}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
}

// --- small classes ---

TEST_F(TraceStoreTest, FileAnswersItsCodesWithoutAFileAndForBadArguments) {
    zm::CZMFileImp file;
    char buffer[4];
    // Without an open file, reading, writing and the size answer 0, while the operations that
    // return a code answer kZMSNoFile.
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_EQ(file.Flush(), zm::kZMSNoFile);
    EXPECT_EQ(file.Seek(zm::kZMSSeekStart, 0), zm::kZMSNoFile);
    EXPECT_EQ(file.Truncate(), zm::kZMSNoFile);
    EXPECT_EQ(file.Size(), 0u);
    // 7 is not an accepted mode. The name of 300 characters below is refused with its own code.
    EXPECT_EQ(file.Open(m_path, 7), zm::kZMSNoFile);
    EXPECT_EQ(file.OpenWide(std::u32string(300, U'a'), zm::kZMSAppendUpdate), zm::kZMSNoMemory);

    const auto wide = zm::ZMString::FromUtf8(m_path);
    ASSERT_TRUE(wide);
    ASSERT_EQ(file.OpenWide(wide->CodePoints(), zm::kZMSAppendUpdate), zm::kZMSOk);
    EXPECT_EQ(file.Write("hello", 5), 5u);
    // 9 is not a known origin, which is reported apart from a missing file.
    EXPECT_EQ(file.Seek(9, 0), zm::kZMSBadOrigin);
    EXPECT_EQ(file.Seek(zm::kZMSSeekStart, 1), zm::kZMSOk);
    EXPECT_EQ(file.Tell(), 1u);
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_EQ(file.Tell(), 1u);  // Size restores the position
    // The position is 1 here, yet the size becomes 0: Truncate() empties the file and does not cut
    // it at the position.
    EXPECT_EQ(file.Truncate(), zm::kZMSOk);
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_TRUE(file.IsKindOf("CZMFile"));
    EXPECT_TRUE(file.IsKindOf("ZMObject"));
    EXPECT_FALSE(file.IsKindOf("ZMString"));
}

TEST_F(TraceStoreTest, StringConvertsUtf8AndAppends) {
    auto text = zm::ZMString::FromUtf8("路径/😀");
    ASSERT_TRUE(text);
    // Length() counts code points, not bytes: two characters, the slash and the emoji make 4,
    // while the UTF-8 text has 3 + 3 + 1 + 4 = 11 bytes.
    EXPECT_EQ(text->Length(), 4u);
    text->Append(*zm::ZMString::FromUtf8(".back"));
    EXPECT_EQ(text->Utf8(), "路径/😀.back");
    EXPECT_FALSE(zm::ZMString::FromUtf8("\xc3"));      // cut sequence
    // These two bytes would spell a slash, which UTF-8 allows only in its one-byte form.
    EXPECT_FALSE(zm::ZMString::FromUtf8("\xc0\xaf"));  // overlong
    EXPECT_TRUE(text->IsKindOf("ZMObject"));
    EXPECT_STREQ(text->ClassName(), "ZMString");
    zm::ZMString other;
    // Objects have numbers of their own, so two that exist at the same time can be told apart.
    EXPECT_NE(text->ObjectNumber(), other.ObjectNumber());
}

}  // namespace
