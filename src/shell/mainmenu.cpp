/*
 * Builds the application's menu bar from tables. Each Untitled builder passes a title and a list
 * of entries to buildMenu, which creates MenuItems and appends each one under the title or under a
 * submenu parent named earlier in the same list. MainMenu::instance builds the bar lazily and
 * holds it in a file-level unique_ptr until release drops it. The free accessors at the end find
 * items by name through App::instance and its MenuBar, and they throw when the application, its
 * bar or the item is absent.
 */
#include "shell/mainmenu.h"

#include <memory>

#include "platform/exceptions.h"
#include "shell/app.h"

namespace {

using Platform::MenuItem;
using Role = MenuItem::Role;

// Empty until the first instance call, and empty again after release.
std::unique_ptr<MainMenu> g_instance;

// One row of a menu table. parent names the submenu parent for entries of a
// submenu, else it is empty. index is the Index of a "_Separator".
struct Entry {
    // Only the first character is tested, so a top-level entry passes "" here and never a null
    // pointer.
    const char* parent;
    const char* name;
    const char* text;
    const char* shortcut;
    bool autoEnable;
    // Plain except on the Quit and About entries.
    Role role = Role::Plain;
    // -1 leaves setIndex uncalled; the separators carry 0, 2, 3, 4, 6, 7, 8 and 9.
    int index = -1;
};

struct Title {
    const char* name;
    const char* text;
    bool autoEnable;
};

// The title is appended to the bar first, then each entry in display order,
// a submenu parent before its own entries.
void buildMenu(MainMenu& bar, const Title& title, std::initializer_list<Entry> entries)
{
    // The title goes on the bar first, so entries with no parent land under it and named parents
    // are searched within it.
    MenuItem* menu = bar.append(std::make_unique<MenuItem>(title.name, title.text, QString(), title.autoEnable));
    for (const Entry& e : entries) {
        auto item = std::make_unique<MenuItem>(e.name, e.text, e.shortcut, e.autoEnable, e.role);
        // Items without an explicit index keep whatever Index MenuItem gives them by default.
        if (e.index >= 0)
            item->setIndex(e.index);
        // A named parent must appear earlier in the same list, as ViewInfoBar and HelpCheck do; if
        // it does not, buildMenu throws after the title and the earlier entries are already on the
        // bar.
        MenuItem* parent = *e.parent ? menu->lookup(e.parent) : menu;
        if (!parent)
            throw Platform::NilObjectException("menu parent missing");
        parent->append(std::move(item));
    }
}

// Names for the autoEnable column of the tables.
constexpr bool On = true;
constexpr bool Off = false;

// Each of the three links (the application, its menu bar, the item) throws NilObjectException with
// its own message when it is missing.
MenuItem* appItem(const char* name)
{
    App* app = App::instance();
    if (!app)
        throw Platform::NilObjectException("no application object");
    Platform::MenuBar* bar = app->MenuBar();
    if (!bar)
        throw Platform::NilObjectException("no menu bar");
    MenuItem* item = bar->lookup(QString::fromLatin1(name));
    if (!item)
        throw Platform::NilObjectException("no menu item");
    return item;
}

} // namespace

MainMenu* MainMenu::instance()
{
    if (!g_instance) {
        // Stored only once the build has finished.
        std::unique_ptr<MainMenu> bar(new MainMenu);
        bar->Constructor();
        g_instance = std::move(bar);
    }
    return g_instance.get();
}

// Pointers returned by earlier instance calls dangle after this, and the next instance call builds
// a new bar.
void MainMenu::release()
{
    g_instance.reset();
}

MainMenu::MainMenu() = default;

MainMenu::~MainMenu() = default;

// The menus appear on the bar in the order of these calls: File, Edit, View, Keyboard, Encoding,
// Help.
void MainMenu::Constructor()
{
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled6();
}

void MainMenu::Untitled1()
{
    // Quit carries Role::Quit, with a separator of Index 0 just before it; the title and New
    // Window have autoEnable Off.
    buildMenu(*this, {"FileMenu", "&File", Off},
              {
                  {"", "FileNew", "New Window", "Cmd+N", Off},
                  {"", "FileClose", "Close Window", "Cmd+W", On},
                  {"", "_Separator", "-", "", On, Role::Plain, 0},
                  {"", "FileQuit", "Quit", "Cmd+Q", On, Role::Quit},
              });
}

void MainMenu::Untitled2()
{
    // Only Copy as Plain Text and the separator after Clear have autoEnable On; the three
    // separators take Indexes 2, 3 and 4.
    buildMenu(*this, {"EditMenu", "&Edit", Off},
              {
                  {"", "EditUndo", "&Undo", "Cmd+Z", Off},
                  {"", "_Separator", "-", "", Off, Role::Plain, 2},
                  {"", "EditCut", "Cu&t", "Cmd+X", Off},
                  {"", "EditCopy", "&Copy", "Cmd+C", Off},
                  {"", "EditCopyPlain", "Copy as Plain Text", "Cmd+Shift+C", On},
                  {"", "EditPaste", "&Paste", "Cmd+V", Off},
                  {"", "EditClear", "Clear", "", Off},
                  {"", "_Separator", "-", "", On, Role::Plain, 3},
                  {"", "EditSelectAll", "Select &All", "Cmd+A", Off},
                  {"", "_Separator", "-", "", Off, Role::Plain, 4},
              });
}

void MainMenu::Untitled3()
{
    // The View menu has the name WindowMenu. Info Bar is a submenu parent, and the five entries
    // after it, a "-" row among them, name it as their parent.
    buildMenu(*this, {"WindowMenu", "&View", Off},
              {
                  {"", "ViewFontList", "Font List", "Cmd+0", On},
                  {"", "ViewCharacterMap", "Character Map", "Cmd+1", On},
                  {"", "ViewTelescope", "Telescope", "Cmd+2", On},
                  {"", "ViewAlphabet", "Snapshot", "Cmd+3", On},
                  {"", "_Separator", "-", "", On, Role::Plain, 6},
                  {"", "ViewPreviousFamily", "Previous Family", "Cmd+Shift+[", On},
                  {"", "ViewPreviousFont", "Previous Font", "Cmd+[", On},
                  {"", "ViewNextFont", "Next Font", "Cmd+]", On},
                  {"", "ViewNextFamily", "Next Family", "Cmd+Shift+]", On},
                  {"", "_Separator", "-", "", On, Role::Plain, 7},
                  {"", "ViewInfoBar", "Info Bar", "", On},
                  {"ViewInfoBar", "InfoBarKeyboard", "Keyboard Value", "", On},
                  {"ViewInfoBar", "UntitledItem", "-", "", On},
                  {"ViewInfoBar", "InfoBarCurrent", "Current Codepoint", "", On},
                  {"ViewInfoBar", "InfoBarUTF8", "UTF8 Codepoint", "", On},
                  {"ViewInfoBar", "InfoBarUTF16", "UTF16 Codepoint", "", On},
              });
}

void MainMenu::Untitled4()
{
    buildMenu(*this, {"KeyboardMenu", "&Keyboard", On},
              {
                  {"", "KeyboardBritish", "British English", "", On},
                  {"", "KeyboardDutch", "Dutch", "", On},
                  {"", "KeyboardFrench", "French", "", On},
                  {"", "KeyboardGerman", "German", "", On},
                  {"", "KeyboardSpanish", "Spanish", "", On},
                  {"", "KeyboardUSEnglish", "U.S. English", "", On},
              });
}

void MainMenu::Untitled5()
{
    // Unicode comes first, then the Windows, ISO, DOS and ASCII encodings, then the Mac OS ones,
    // split by separators of Index 8 and 9.
    buildMenu(*this, {"EncodingMenu", "E&ncoding", On},
              {
                  {"", "EncodingUnicode", "Unicode", "", On},
                  {"", "_Separator", "-", "", On, Role::Plain, 8},
                  {"", "EncodingWindowsANSI", "Western (Windows Latin 1)", "", On},
                  {"", "EncodingLatin1", "Western (ISO Latin 1)", "", On},
                  {"", "EncodingLatin3", "Western (ISO Latin 3)", "", On},
                  {"", "EncodingLatin2", "Central European (ISO Latin 2)", "", On},
                  {"", "EncodingLatin4", "Central European (ISO Latin 4)", "", On},
                  {"", "EncodingCryllicISO", "Cryllic (ISO 8859-5)", "", On},
                  {"", "EncodingArabicISO", "Arabic (ISO 8859-6)", "", On},
                  {"", "EncodingGreekISO", "Greek (ISO 8859-7)", "", On},
                  {"", "EncodingHebrewISO", "Hebrew (ISO-8859-8)", "", On},
                  {"", "EncodingLatin5", "Turkish (ISO Latin 5)", "", On},
                  {"", "EncodingLatinUSDOS", "Latin-US (DOS)", "", On},
                  {"", "EncodingASCII", "ASCII (7-Bit)", "", On},
                  {"", "_Separator", "-", "", On, Role::Plain, 9},
                  {"", "EncodingMacRoman", "Western (Mac OS Roman)", "", On},
                  {"", "EncodingMacCentEuro", "Central European (Mac OS)", "", On},
                  {"", "EncodingMacCyrillic", "Cyrillic (Mac OS)", "", On},
                  {"", "EncodingMacArabic", "Arabic (Mac OS)", "", On},
                  {"", "EncodingMacGreek", "Greek (Mac OS)", "", On},
                  {"", "EncodingMacHebrew", "Hebrew (Mac OS)", "", On},
                  {"", "EncodingMacTurkish", "Turkish (Mac OS)", "", On},
              });
}

void MainMenu::Untitled6()
{
    // Check for Updates is a submenu parent for Check Now and the four schedule choices, whose
    // names match App's _Updates…_Action handlers; About carries Role::About.
    buildMenu(*this, {"HelpMenu", "&Help", On},
              {
                  {"", "HelpCheck", "Check for Updates", "", On},
                  {"HelpCheck", "UpdatesCheckNow", "Check Now", "", On},
                  {"HelpCheck", "UntitledItem", "-", "", On},
                  {"HelpCheck", "UpdatesNever", "Never", "", On},
                  {"HelpCheck", "UpdatesEvery5", "Every 5 Days", "", On},
                  {"HelpCheck", "UpdatesEvery15", "Every 15 Days", "", On},
                  {"HelpCheck", "UpdatesEvery30", "Every 30 Days", "", On},
                  {"", "HelpFeedback", "Feedback...", "", On},
                  {"", "UntitledItem", "-", "", On},
                  {"", "HelpAbout", "About Glyvora...", "", On, Role::About},
              });
}

// clang-format off
Platform::MenuItem* FileNew() { return appItem("FileNew"); }
// Each of these accessors, FileNew included, looks its item up again through appItem on every call
// and keeps no pointer.
Platform::MenuItem* UpdatesNever() { return appItem("UpdatesNever"); }
Platform::MenuItem* UpdatesEvery5() { return appItem("UpdatesEvery5"); }
Platform::MenuItem* UpdatesEvery15() { return appItem("UpdatesEvery15"); }
Platform::MenuItem* UpdatesEvery30() { return appItem("UpdatesEvery30"); }
Platform::MenuItem* EncodingUnicode() { return appItem("EncodingUnicode"); }
Platform::MenuItem* EncodingWindowsANSI() { return appItem("EncodingWindowsANSI"); }
Platform::MenuItem* EncodingLatin1() { return appItem("EncodingLatin1"); }
Platform::MenuItem* EncodingLatin2() { return appItem("EncodingLatin2"); }
Platform::MenuItem* EncodingLatin3() { return appItem("EncodingLatin3"); }
Platform::MenuItem* EncodingLatin4() { return appItem("EncodingLatin4"); }
Platform::MenuItem* EncodingLatin5() { return appItem("EncodingLatin5"); }
Platform::MenuItem* EncodingCryllicISO() { return appItem("EncodingCryllicISO"); }
Platform::MenuItem* EncodingArabicISO() { return appItem("EncodingArabicISO"); }
Platform::MenuItem* EncodingGreekISO() { return appItem("EncodingGreekISO"); }
Platform::MenuItem* EncodingHebrewISO() { return appItem("EncodingHebrewISO"); }
Platform::MenuItem* EncodingLatinUSDOS() { return appItem("EncodingLatinUSDOS"); }
Platform::MenuItem* EncodingASCII() { return appItem("EncodingASCII"); }
Platform::MenuItem* EncodingMacRoman() { return appItem("EncodingMacRoman"); }
Platform::MenuItem* EncodingMacCentEuro() { return appItem("EncodingMacCentEuro"); }
Platform::MenuItem* EncodingMacCyrillic() { return appItem("EncodingMacCyrillic"); }
Platform::MenuItem* EncodingMacArabic() { return appItem("EncodingMacArabic"); }
Platform::MenuItem* EncodingMacGreek() { return appItem("EncodingMacGreek"); }
Platform::MenuItem* EncodingMacHebrew() { return appItem("EncodingMacHebrew"); }
Platform::MenuItem* EncodingMacTurkish() { return appItem("EncodingMacTurkish"); }
// clang-format on
