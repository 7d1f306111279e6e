#pragma once
// What the Chinese keyboard writes with: the pinyin letters typed so far become candidates (whole phrases
// first, then shorter ones) from the pinyin engine's dictionary; choosing one fixes its characters, and once
// every syllable is fixed the phrase is the text to commit. The engine is one per process: it opens its
// dictionary on the shared background worker the first time a Chinese keyboard asks (prepare); until it
// is ready there are no candidates, and the letters alone can be committed. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class PinyinInput {
public:
    // Opens the engine in the background unless it is open or opening; ready runs on the main loop once it
    // can answer (at once when it already can). A dictionary that cannot be opened leaves it without
    // candidates, logged once.
    static void prepare(std::function<void()> ready);
    static bool isReady();

    // The letters typed (a to z, lower case), and a letter more or less (choices made stay where the letters
    // still spell them).
    const std::string& letters() const { return m_letters; }
    bool isComposing() const { return !m_letters.empty(); }
    void addLetter(char letter);
    bool deleteBackward();
    void clear();
    // What the composition shows: the characters fixed by earlier choices, then the letters still open.
    std::string composition() const;
    // At most max candidates, best first: the whole phrase, then words and characters for the first
    // syllables still open (none before the engine is ready).
    std::vector<std::string> candidates(std::size_t max = 24) const;
    // Chooses a candidate: answers the text to commit once every syllable is fixed (the composition is then
    // cleared), else empty while syllables remain open.
    std::string choose(std::size_t index);

private:
    void search();
    std::string m_letters;
    std::size_t m_count = 0;  // candidates the engine holds now
};

}  // namespace ui
