/*
 * Checks the help system at two levels. The lower tests hand text to the parser, which fills a
 * file of topics, and then query that by keyword, for broken links and as HTML. The upper ones
 * drive the viewer through WinHelp and read its title, text and caption back. The viewer outlives
 * the call that opened it, so these tests also close it when they end. One keyword list serves
 * both levels, so a keyword must resolve in the shipped file and in the viewer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>

#include <string>

#include "platform/help.h"
#include "platform/help/help_file.h"
#include "platform/resources.h"
#include "services/program.h"
#include "tests/support/app_world.h"

namespace {

const char* const Keywords[] = {"Projects",  "Preferences", "Check in",        "Check out",
                                "Locks",     "Lock list",   "Lock List",       "History",
                                "Diff",      "Contents",    "Delete revision", "Delete file",
                                "Copy",      "Rename",      "Export",
                                "Status"};

// Closes the viewer even when a failed ASSERT leaves the test early. Declared after the world, it
// is destroyed first, so help is shut while the world still stands.
struct HelpClosed {
    ~HelpClosed() { WinHelp(0, HelpFileName, HELP_QUIT, 0); }
};

// HELP_KEY takes the keyword as an address packed into an integer, so the string must stay alive
// during the call.
std::uintptr_t Key(const char* keyword) { return reinterpret_cast<std::uintptr_t>(keyword); }

}  // namespace

TEST(HelpFile, ShippedFileIsWhole) {
    const std::string* text = FindResourceFile(HelpFileName);
    ASSERT_NE(text, nullptr);
    help::File file;
    std::string error;
    ASSERT_TRUE(help::ParseHelpFile(*text, &file, &error)) << error;
    EXPECT_EQ(help::BrokenLinks(file), std::vector<std::string>{});
    for (const char* keyword : Keywords) {
        int topic = help::FindTopicByKeyword(file, keyword);
        // An unknown keyword gives -1 and the contents are topic 0, so one comparison rules out
        // both and also guards the index below.
        EXPECT_GT(topic, 0) << keyword;  // a topic of its own, not the contents
        if (topic > 0) {
            EXPECT_GT(file.topics[topic].lines.size(), 2u) << keyword;
        }
    }
}

TEST(HelpFile, MalformedFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1: the file has no topic"},
        {"words\n@topic A\n", "line 1: text before the first topic"},
        {"@topic A\ntext\n@keys a\n", "line 3: keywords belong right after a topic's title"},
        {"@topic A\n@topic a\n", "line 2: a second topic 'a'"},
        {"@topic A\n@link B\n", "line 2: unknown directive '@link B'"},
    };
    for (const Case& c : cases) {
        help::File file;
        std::string error;
        EXPECT_FALSE(help::ParseHelpFile(c.text, &file, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(HelpFile, MarkupBecomesHtml) {
    help::File file;
    std::string error;
    ASSERT_TRUE(help::ParseHelpFile("# a comment\n@topic Top\n@keys k1; K 2 \n## Part one\n"
                                    "See [[Other|the other]] and [[Nowhere]].\n"
                                    "Patterns *.c,*.h stay; *bold* goes.\n\n"
                                    "- one\n  more\n- two & <three>\n"
                                    "@topic Other\n",
                                    &file, &error))
        << error;
    // The keys line "k1; K 2 " is split at the semicolon and trimmed; the lookup ignores case and
    // outer blanks too, so " k 2" finds topic 0.
    EXPECT_EQ(help::FindTopicByKeyword(file, " k 2"), 0);
    // The topic Other has no keys line, and a title by itself is not a keyword.
    EXPECT_EQ(help::FindTopicByKeyword(file, "other"), -1);
    // A broken link is reported as the title of the topic holding it, then the target. The link to
    // Other resolves and is not listed.
    EXPECT_EQ(help::BrokenLinks(file), std::vector<std::string>{"Top: Nowhere"});
    std::string html = help::TopicHtml(file, 0, "");
    // The anchor carries the topic's index: Top is 0, so Other is 1.
    EXPECT_NE(html.find("<a href=\"#topic-1\">the other</a>"), std::string::npos) << html;
    // A link without a target becomes plain text instead of a dead anchor.
    EXPECT_NE(html.find("and Nowhere."), std::string::npos) << html;
    EXPECT_NE(html.find("<h3>Part one</h3>"), std::string::npos) << html;
    EXPECT_EQ(html.find("comment"), std::string::npos) << html;
    // The stars of the file patterns survive although there are two of them on the line; the pair
    // around a word turns bold.
    EXPECT_NE(html.find("*.c,*.h stay; <b>bold</b> goes."), std::string::npos) << html;
    // The indented line joins the item above it with one blank, and the markup characters in the
    // text are escaped.
    EXPECT_NE(html.find("<ul><li>one more</li><li>two &amp; &lt;three&gt;</li></ul>"),
              std::string::npos)
        << html;
}

TEST(HelpViewer, ShowsContentsTopicsAndCloses) {
    AppWorld world;
    HelpClosed closed;
    ASSERT_TRUE(WinHelp(0, HelpFileName, HELP_INDEX, 0));
    EXPECT_TRUE(HelpViewerOpen());
    EXPECT_EQ(HelpViewerTopicTitle(), "Quillmark Help");

    for (const char* keyword : Keywords) {
        SCOPED_TRACE(keyword);
        ASSERT_TRUE(WinHelp(0, "verdex.hlp", HELP_KEY, Key(keyword)));
        EXPECT_NE(HelpViewerTopicTitle(), "Quillmark Help");
        EXPECT_EQ(HelpViewerText().find("There is no topic"), std::string::npos);
    }

    // An unknown keyword is no failure of the call: the viewer goes back to the contents title and
    // puts the notice at the very start of its text, which is what rfind at position 0 tests.
    ASSERT_TRUE(WinHelp(0, HelpFileName, HELP_KEY, Key("Frobnicate")));
    EXPECT_TRUE(HelpViewerOpen());
    EXPECT_EQ(HelpViewerTopicTitle(), "Quillmark Help");
    EXPECT_EQ(HelpViewerText().rfind("There is no topic for \"Frobnicate\"", 0), 0u)
        << HelpViewerText();

    WinHelp(0, HelpFileName, HELP_QUIT, 0);
    EXPECT_FALSE(HelpViewerOpen());
}

TEST(HelpViewer, MissingFileSaysSo) {
    AppWorld world;
    HelpClosed closed;
    // The call succeeds even for a file that does not exist, because the viewer opens to show the
    // message.
    ASSERT_TRUE(WinHelp(0, "NOSUCH.HLP", HELP_KEY, Key("Projects")));
    EXPECT_TRUE(HelpViewerOpen());
    EXPECT_NE(HelpViewerText().find("The help file NOSUCH.HLP cannot be found."),
              std::string::npos);
}

namespace {

// The caption names the window and the topic, and the contents topic, which
// is named like the window, only once.
TEST(HelpViewer, TheCaptionNamesTheTopicOnce) {
    AppWorld world;
    HelpClosed closed;
    // The application name belongs to the whole process, so it is kept here and put back after the
    // captions have been read.
    QString program = QApplication::applicationName();
    QApplication::setApplicationName("Quillmark");
    ASSERT_TRUE(WinHelp(0, HelpFileName, HELP_INDEX, 0));
    EXPECT_EQ(HelpViewerCaption(), "Quillmark Help");
    ASSERT_TRUE(WinHelp(0, HelpFileName, HELP_KEY, Key("Check in")));
    EXPECT_EQ(HelpViewerCaption(), "Quillmark Help - " + HelpViewerTopicTitle());
    QApplication::setApplicationName(program);
    // The text shows its focus as a caret that the keys move.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "HelpViewer") {
            auto* text = top->findChild<QTextBrowser*>();
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        }
}


}  // namespace
