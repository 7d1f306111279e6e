/*
 * Feeds typed letters to the process-wide pinyin engine and reads candidates and fixed characters
 * back from it. Each object keeps its letters and the last candidate count, while the search
 * itself lives in the engine; every change of the letters therefore goes through search, which
 * brings the two in line. prepare has to finish opening the engine before search, composition or
 * choose ask it anything.
 */
#include "platform/ui/PinyinInput.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"

#include <pinyinime.h>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Moves from Closed to Opening and then to Open or Failed; both of these are final, so a failed
// open is not tried again.
enum class EngineState { Closed, Opening, Open, Failed };

struct Engine {
    EngineState state = EngineState::Closed;
    std::vector<std::function<void()>> waiting;
};

Engine& engine() {
    static Engine instance;
    return instance;
}

std::string candidateText(std::size_t index) {
    ime_pinyin::char16 buffer[64] = {};
    // The limit is one less than the buffer's size, so the zeroed last element ends the loop below
    // even for the longest text.
    if (!ime_pinyin::im_get_candidate(index, buffer, 63))
        return {};
    std::u16string text;
    for (const ime_pinyin::char16* c = buffer; *c; ++c)
        text.push_back(static_cast<char16_t>(*c));
    return fnd::fromUtf16(text);
}

}  // namespace

void PinyinInput::prepare(std::function<void()> ready) {
    Engine& e = engine();
    // A failed engine calls ready as well, so a caller that needs candidates has to ask isReady.
    if (e.state == EngineState::Open || e.state == EngineState::Failed) {
        if (ready)
            ready();
        return;
    }
    if (ready)
        e.waiting.push_back(std::move(ready));
    if (e.state == EngineState::Opening)
        return;
    e.state = EngineState::Opening;
    // The dictionary is the engine package's; the person's own phrases are not kept between runs.
    fnd::runInBackground([] { return ime_pinyin::im_open_decoder(ZM_PINYIN_DICTIONARY, "/dev/null"); },
                         [](bool opened) {
                             Engine& e = engine();
                             e.state = opened ? EngineState::Open : EngineState::Failed;
                             if (!opened)
                                 fnd::logText(fnd::LogLevel::Error, "ui.keyboard", "the pinyin dictionary could not be opened");
                             // The state is already settled and the list emptied before the
                             // callbacks run, so one that calls prepare again is answered at once
                             // and does not touch the list being walked.
                             for (auto& done : std::exchange(e.waiting, {}))
                                 done();
                         });
}

bool PinyinInput::isReady() { return engine().state == EngineState::Open; }

void PinyinInput::search() {
    // Cleared first, so no count from an earlier search outlives an engine that is not ready or
    // letters that are gone.
    m_count = 0;
    if (!isReady())
        return;
    if (m_letters.empty()) {
        ime_pinyin::im_reset_search();
        return;
    }
    m_count = ime_pinyin::im_search(m_letters.c_str(), m_letters.size());
}

void PinyinInput::addLetter(char letter) {
    if (letter < 'a' || letter > 'z')
        return;
    m_letters.push_back(letter);
    search();
}

bool PinyinInput::deleteBackward() {
    if (m_letters.empty())
        return false;
    m_letters.pop_back();
    search();
    return true;
}

void PinyinInput::clear() {
    m_letters.clear();
    search();
}

std::string PinyinInput::composition() const {
    if (!isReady() || m_count == 0)
        return m_letters;
    // The best candidate begins with the fixed characters; the letters of the syllables still open follow.
    const ime_pinyin::uint16* starts = nullptr;
    const std::size_t syllables = ime_pinyin::im_get_spl_start_pos(starts);
    const std::size_t fixed = ime_pinyin::im_get_fixed_len();
    // Also keeps the index into starts below within the syllables the engine reported.
    if (fixed == 0 || !starts || fixed > syllables)
        return m_letters;
    const std::u32string best = fnd::toUtf32(candidateText(0));
    // For "nihao" with the first of two syllables fixed, starts[1] is 2: the first character of
    // the best candidate is followed by "hao". Cutting in UTF-32 keeps a character that needs two
    // UTF-16 units whole.
    const std::size_t open = std::min<std::size_t>(starts[fixed], m_letters.size());
    return fnd::fromUtf32(best.substr(0, fixed)) + m_letters.substr(open);
}

std::vector<std::string> PinyinInput::candidates(std::size_t max) const {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < m_count && found.size() < max; ++i)
        if (std::string text = candidateText(i); !text.empty())
            found.push_back(std::move(text));
    return found;
}

std::string PinyinInput::choose(std::size_t index) {
    if (!isReady() || index >= m_count)
        return {};
    // Choosing fixes syllables and leaves a new candidate list, so the count is replaced. In
    // "nihao", a choice for "ni" alone fixes one syllable of two and answers empty; a choice for
    // "hao" then completes the phrase.
    m_count = ime_pinyin::im_choose(index);
    const ime_pinyin::uint16* starts = nullptr;
    const std::size_t syllables = ime_pinyin::im_get_spl_start_pos(starts);
    if (ime_pinyin::im_get_fixed_len() < syllables)
        return {};
    // Read before clear, which resets the engine's search and with it the candidates.
    std::string phrase = candidateText(0);
    clear();
    return phrase;
}

}  // namespace ui
