/*
 * Tests the application menu bar that MainMenu builds. The flatten helper turns the item tree into
 * a depth-first list that lines up row by row with kTree, so one table checks the names, captions,
 * shortcuts, auto-enable flags and separator indices. Other tests cover the single shared
 * instance, menu roles and mnemonics, lookup by name and separator index, the exception when no
 * application bar is set, the state of a fresh bar, and per-window QMenuBar widgets built over
 * shared actions. AccessorsFailLoudlyWithoutABar clears the application bar and then restores it.
 * FreshBarHasNoMarksOrTags releases the instance and installs a new one, so any later test sees a
 * rebuilt bar.
 */
#include "shell/mainmenu.h"

#include <functional>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/menubar.h"
#include "shell/app.h"

namespace {

using Platform::MenuItem;

// The whole bar in display order: depth 0 titles, 1 entries, 2 submenu entries.
struct Row {
    // Must equal the recursion depth that flatten records, which starts at 0 for the bar's direct
    // children.
    int depth;
    // Names repeat ("_Separator", "UntitledItem"), so a name alone does not pick out a row; lookup
    // tells the "_Separator" rows apart by their index.
    const char* name;
    const char* text;
    // Compared with the PortableText form; an empty string stands for an item with no shortcut,
    // because an empty QKeySequence renders as empty text.
    const char* shortcut; // as Qt shows it
    bool autoEnable;
    // -1 for items without an index. The "_Separator" rows carry the number that
    // lookup("_Separator", n) takes, and that number skips 1 and 5.
    int index = -1;
};

// 74 rows, 6 of them titles. There are 11 rows captioned "-" (eight "_Separator" and three
// "UntitledItem") and 17 rows with a shortcut. TreeMatchesTheDesignedBar checks each of these
// totals, so adding a row means updating those counts too.
const Row kTree[] = {
    {0, "FileMenu", "&File", "", false},
    {1, "FileNew", "New Window", "Ctrl+N", false},
    {1, "FileClose", "Close Window", "Ctrl+W", true},
    {1, "_Separator", "-", "", true, 0},
    {1, "FileQuit", "Quit", "Ctrl+Q", true},
    {0, "EditMenu", "&Edit", "", false},
    {1, "EditUndo", "&Undo", "Ctrl+Z", false},
    {1, "_Separator", "-", "", false, 2},
    {1, "EditCut", "Cu&t", "Ctrl+X", false},
    {1, "EditCopy", "&Copy", "Ctrl+C", false},
    {1, "EditCopyPlain", "Copy as Plain Text", "Ctrl+Shift+C", true},
    {1, "EditPaste", "&Paste", "Ctrl+V", false},
    {1, "EditClear", "Clear", "", false},
    {1, "_Separator", "-", "", true, 3},
    {1, "EditSelectAll", "Select &All", "Ctrl+A", false},
    {1, "_Separator", "-", "", false, 4},
    {0, "WindowMenu", "&View", "", false},
    {1, "ViewFontList", "Font List", "Ctrl+0", true},
    {1, "ViewCharacterMap", "Character Map", "Ctrl+1", true},
    {1, "ViewTelescope", "Telescope", "Ctrl+2", true},
    {1, "ViewAlphabet", "Snapshot", "Ctrl+3", true},
    {1, "_Separator", "-", "", true, 6},
    {1, "ViewPreviousFamily", "Previous Family", "Ctrl+Shift+[", true},
    {1, "ViewPreviousFont", "Previous Font", "Ctrl+[", true},
    {1, "ViewNextFont", "Next Font", "Ctrl+]", true},
    {1, "ViewNextFamily", "Next Family", "Ctrl+Shift+]", true},
    {1, "_Separator", "-", "", true, 7},
    {1, "ViewInfoBar", "Info Bar", "", true},
    {2, "InfoBarKeyboard", "Keyboard Value", "", true},
    {2, "UntitledItem", "-", "", true},
    {2, "InfoBarCurrent", "Current Codepoint", "", true},
    {2, "InfoBarUTF8", "UTF8 Codepoint", "", true},
    {2, "InfoBarUTF16", "UTF16 Codepoint", "", true},
    {0, "KeyboardMenu", "&Keyboard", "", true},
    {1, "KeyboardBritish", "British English", "", true},
    {1, "KeyboardDutch", "Dutch", "", true},
    {1, "KeyboardFrench", "French", "", true},
    {1, "KeyboardGerman", "German", "", true},
    {1, "KeyboardSpanish", "Spanish", "", true},
    {1, "KeyboardUSEnglish", "U.S. English", "", true},
    {0, "EncodingMenu", "E&ncoding", "", true},
    {1, "EncodingUnicode", "Unicode", "", true},
    {1, "_Separator", "-", "", true, 8},
    {1, "EncodingWindowsANSI", "Western (Windows Latin 1)", "", true},
    {1, "EncodingLatin1", "Western (ISO Latin 1)", "", true},
    {1, "EncodingLatin3", "Western (ISO Latin 3)", "", true},
    {1, "EncodingLatin2", "Central European (ISO Latin 2)", "", true},
    {1, "EncodingLatin4", "Central European (ISO Latin 4)", "", true},
    {1, "EncodingCryllicISO", "Cryllic (ISO 8859-5)", "", true},
    {1, "EncodingArabicISO", "Arabic (ISO 8859-6)", "", true},
    {1, "EncodingGreekISO", "Greek (ISO 8859-7)", "", true},
    {1, "EncodingHebrewISO", "Hebrew (ISO-8859-8)", "", true},
    {1, "EncodingLatin5", "Turkish (ISO Latin 5)", "", true},
    {1, "EncodingLatinUSDOS", "Latin-US (DOS)", "", true},
    {1, "EncodingASCII", "ASCII (7-Bit)", "", true},
    {1, "_Separator", "-", "", true, 9},
    {1, "EncodingMacRoman", "Western (Mac OS Roman)", "", true},
    {1, "EncodingMacCentEuro", "Central European (Mac OS)", "", true},
    {1, "EncodingMacCyrillic", "Cyrillic (Mac OS)", "", true},
    {1, "EncodingMacArabic", "Arabic (Mac OS)", "", true},
    {1, "EncodingMacGreek", "Greek (Mac OS)", "", true},
    {1, "EncodingMacHebrew", "Hebrew (Mac OS)", "", true},
    {1, "EncodingMacTurkish", "Turkish (Mac OS)", "", true},
    {0, "HelpMenu", "&Help", "", true},
    {1, "HelpCheck", "Check for Updates", "", true},
    {2, "UpdatesCheckNow", "Check Now", "", true},
    {2, "UntitledItem", "-", "", true},
    {2, "UpdatesNever", "Never", "", true},
    {2, "UpdatesEvery5", "Every 5 Days", "", true},
    {2, "UpdatesEvery15", "Every 15 Days", "", true},
    {2, "UpdatesEvery30", "Every 30 Days", "", true},
    {1, "HelpFeedback", "Feedback...", "", true},
    {1, "UntitledItem", "-", "", true},
    {1, "HelpAbout", "About Glyvora...", "", true},
};

// Pre-order walk: each child is appended before its own children, so a submenu's entries come
// right after the entry that holds them, which is the order kTree uses.
void flatten(const MenuItem& parent, int depth, std::vector<std::pair<int, const MenuItem*>>& out)
{
    for (int i = 0; i < parent.count(); ++i) {
        out.emplace_back(depth, parent.child(i));
        flatten(*parent.child(i), depth + 1, out);
    }
}

TEST(MainMenu, TreeMatchesTheDesignedBar)
{
    std::vector<std::pair<int, const MenuItem*>> items;
    flatten(*MainMenu::instance(), 0, items);
    // ASSERT, not EXPECT, because the loop below indexes kTree by the item's position, and a size
    // mismatch would read past the table.
    ASSERT_EQ(items.size(), std::size(kTree));

    int titles = 0, separators = 0, shortcuts = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Row& row = kTree[i];
        const auto& [depth, item] = items[i];
        // Names repeat, so a failure with a name like "_Separator" still needs the other fields to
        // locate the row.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(depth, row.depth);
        EXPECT_EQ(item->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(item->text(), QString::fromLatin1(row.text));
        // PortableText spells the modifier "Ctrl" whatever the platform, so the table's strings
        // compare the same everywhere.
        EXPECT_EQ(item->action()->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(row.shortcut));
        EXPECT_EQ(item->autoEnable(), row.autoEnable);
        EXPECT_EQ(item->index(), row.index);
        // Any item captioned "-" must be a separator, including the "UntitledItem" rows, and
        // nothing else may be one.
        EXPECT_EQ(item->isSeparator(), QByteArray(row.text) == "-");
        // Each bool adds 0 or 1 to its counter.
        titles += depth == 0;
        separators += item->isSeparator();
        shortcuts += !item->action()->shortcut().isEmpty();
    }
    EXPECT_EQ(titles, 6);
    // 74 flattened items minus 6 titles.
    EXPECT_EQ(int(items.size()) - titles, 68);
    EXPECT_EQ(separators, 11);
    EXPECT_EQ(shortcuts, 17);
}

TEST(MainMenu, OneBarSharedByTheApplication)
{
    EXPECT_EQ(MainMenu::instance(), MainMenu::instance());
    EXPECT_EQ(App::instance()->MenuBar(), MainMenu::instance());
    EXPECT_EQ(Platform::MenuBar::application(), MainMenu::instance());
}

TEST(MainMenu, SpecialItemsCarryTheirRolesAndMnemonics)
{
    MainMenu* bar = MainMenu::instance();
    // Qt uses these roles to place Quit and About where the platform expects them; ordinary items
    // keep NoRole.
    EXPECT_EQ(bar->lookup("FileQuit")->action()->menuRole(), QAction::QuitRole);
    EXPECT_EQ(bar->lookup("HelpAbout")->action()->menuRole(), QAction::AboutRole);
    EXPECT_EQ(bar->lookup("EditCopy")->action()->menuRole(), QAction::NoRole);
    // "&" marks the mnemonic and is not shown.
    EXPECT_EQ(QKeySequence::mnemonic(bar->lookup("EditCut")->action()->text()), QKeySequence(Qt::ALT | Qt::Key_T));
    EXPECT_EQ(QKeySequence::mnemonic(bar->lookup("EncodingMenu")->action()->text()),
              QKeySequence(Qt::ALT | Qt::Key_N));
    // Names that are not in the bar give nullptr rather than throwing.
    EXPECT_EQ(bar->lookup("FilePageSetup"), nullptr);
    EXPECT_EQ(bar->lookup("FilePrintPreview"), nullptr);
}

TEST(MainMenu, LookupSearchesSubmenusAndTellsSeparatorsApart)
{
    MainMenu* bar = MainMenu::instance();
    // These free accessors depend on Platform::MenuBar::application(), as
    // AccessorsFailLoudlyWithoutABar shows by clearing it.
    MenuItem* never = UpdatesNever();
    ASSERT_NE(never, nullptr);
    // A submenu entry's parent is the entry that holds the submenu, not the menu title.
    EXPECT_EQ(never->parent()->name(), "HelpCheck");
    EXPECT_EQ(UpdatesEvery30()->parent(), never->parent());
    EXPECT_EQ(FileNew()->parent()->name(), "FileMenu");

    // Looking up by name alone gives the same item as index 0.
    EXPECT_EQ(bar->lookup("_Separator"), bar->lookup("_Separator", 0));
    // Index 7 is the View menu's second separator, the one between Next Family and Info Bar.
    MenuItem* seventh = bar->lookup("_Separator", 7);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh->parent()->name(), "WindowMenu");
    // No row carries index 1, so this is nullptr even though the bar has separators.
    EXPECT_EQ(bar->lookup("_Separator", 1), nullptr);
    // "UntitledItem" has no index. The first one in display order sits under ViewInfoBar, and that
    // is the one returned.
    EXPECT_EQ(bar->lookup("UntitledItem")->parent()->name(), "ViewInfoBar");

    // The Encoding menu's direct children: 20 encodings and two separators.
    MenuItem* encodings = bar->lookup("EncodingMenu");
    ASSERT_EQ(encodings->count(), 22);
    EXPECT_TRUE(encodings->child(1)->isSeparator());
    // Positions: 0 Unicode, 1 separator, 2 to 13 the twelve Windows, ISO, DOS and ASCII encodings,
    // 14 separator, 15 to 21 the seven Mac encodings.
    EXPECT_TRUE(encodings->child(14)->isSeparator());
    EXPECT_EQ(encodings->child(0), EncodingUnicode());
    EXPECT_EQ(encodings->child(21), EncodingMacTurkish());
}

TEST(MainMenu, AccessorsFailLoudlyWithoutABar)
{
    // With no application bar set, the accessors throw instead of returning null. The bar is put
    // back right after, so the tests that follow can find items.
    Platform::MenuBar::setApplication(nullptr);
    EXPECT_THROW(FileNew(), Platform::NilObjectException);
    Platform::MenuBar::setApplication(MainMenu::instance());
    EXPECT_NO_THROW(FileNew());
}

TEST(MainMenu, FreshBarHasNoMarksOrTags)
{
    // The next instance() call builds a new bar. That bar is then installed as the application's,
    // so the accessors reach it.
    MainMenu::release();
    MainMenu* bar = MainMenu::instance();
    Platform::MenuBar::setApplication(bar);
    // Checks every item in the new bar.
    bar->forEachItem([](MenuItem& item) {
        SCOPED_TRACE(item.name().toStdString());
        EXPECT_FALSE(item.isChecked());
        EXPECT_FALSE(item.tag().isValid());
    });
}

TEST(MainMenu, EachWindowGetsItsOwnBarOverTheSharedActions)
{
    QWidget first;
    QWidget second;
    // Each window gets a distinct QMenuBar, but both hold the same six title actions, so a change
    // to one of those actions shows in every window.
    QMenuBar* a = MainMenu::instance()->createWidget(&first);
    QMenuBar* b = MainMenu::instance()->createWidget(&second);
    ASSERT_NE(a, b);
    ASSERT_EQ(a->actions().size(), 6);
    EXPECT_EQ(a->actions(), b->actions());
    // Position 2 is the title named "WindowMenu", whose caption is "&View".
    EXPECT_EQ(a->actions().at(2)->menu<QMenu*>(), MainMenu::instance()->lookup("WindowMenu")->menu());
    // Enabling runs as a menu opens, so every title must be enabled already:
    // File, Edit and View are not auto-enabled.
    for (QAction* title : a->actions())
        EXPECT_TRUE(title->isEnabled()) << title->text().toStdString();
}

TEST(MainMenu, SeparatorsCarryNoText)
{
    // The caption "-" makes a separator; the styles would draw any text of
    // a separator as a section heading beside its line.
    QWidget window;
    QMenuBar* widget = MainMenu::instance()->createWidget(&window);
    int separators = 0;
    // Held in a std::function so the lambda can call itself on submenus through the reference
    // capture.
    std::function<void(const QMenu&)> walk = [&](const QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                ++separators;
                EXPECT_TRUE(action->text().isEmpty()) << menu.objectName().toStdString() << ": "
                                                      << action->text().toStdString();
                EXPECT_TRUE(action->iconText().isEmpty());
            }
            if (const QMenu* sub = action->menu<QMenu*>())
                walk(*sub);
        }
    };
    for (QAction* title : widget->actions()) {
        // ASSERT stops the test before a null menu would be dereferenced.
        ASSERT_NE(title->menu<QMenu*>(), nullptr);
        walk(*title->menu<QMenu*>());
    }
    // The same 11 as in the item tree, so each separator item became a separator action with its
    // text cleared.
    EXPECT_EQ(separators, 11);
    // The item keeps its caption.
    EXPECT_EQ(MainMenu::instance()->lookup("_Separator", 7)->text(), QStringLiteral("-"));
}

} // namespace
