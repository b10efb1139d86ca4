// The runner's command line and its output: any word quoted by the one
// quoting rule splits back as itself; any line splits into words that join
// and split again into the same words; the filter that shows the real RCS
// paths gives the same text however the tool's output is cut into reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "platform/cmdline.h"
#include "runner/harbel/path_filter.h"
#include "support/fuzz_world.h"

namespace {

std::string Words(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += Escaped(w) + " ";
    return text;
}

void CheckQuoting(const std::string& line) {
    const std::vector<std::string> words = SplitCommandLine(line);
    for (const std::string& word : words) {
        Require(!word.empty() || line.find('"') != std::string::npos, "an empty word without quotes");
        const std::vector<std::string> back = SplitCommandLine(QuoteArgument(word));
        Require(back.size() == 1 && back[0] == word,
                "the word " + Escaped(word) + " quoted splits as " + Words(back));
    }
    const std::string joined = JoinCommandLine(words);
    Require(SplitCommandLine(joined) == words,
            "the words of " + Escaped(line) + " joined as " + Escaped(joined) + " split otherwise");
    // Quoting the whole line keeps it one word, blanks and quotes included.
    const std::vector<std::string> whole = SplitCommandLine(QuoteArgument(line));
    Require(whole.size() == 1 && whole[0] == line, "the line quoted is not one word");
}

void CheckFilter(FuzzedDataProvider& in) {
    std::vector<PathShown> replacements;
    for (int i = in.ConsumeIntegralInRange(1, 3); i > 0; --i) {
        PathShown each;
        each.from = in.ConsumeRandomLengthString(24);
        each.to = in.ConsumeRandomLengthString(24);
        each.inKeyword = in.ConsumeRandomLengthString(24);
        replacements.push_back(std::move(each));
    }
    std::vector<std::size_t> cuts;
    for (int i = in.ConsumeIntegralInRange(0, 8); i > 0; --i) cuts.push_back(in.ConsumeIntegral<uint8_t>());
    const std::string output = in.ConsumeRemainingBytesAsString();

    PathFilter once(replacements);
    const std::string expected = once.feed(output) + once.flush();
    PathFilter pieces(replacements);
    std::string shown;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        const std::size_t length = std::min(cut, output.size() - at);
        shown += pieces.feed(output.substr(at, length));
        at += length;
    }
    shown += pieces.feed(output.substr(at)) + pieces.flush();
    Require(shown == expected, "the output " + Escaped(output) + " read in pieces shows as " +
                                   Escaped(shown) + ", read whole as " + Escaped(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    CheckQuoting(line);
    FuzzedDataProvider in(data, size);
    CheckFilter(in);
    return 0;
}
