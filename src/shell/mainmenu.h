#pragma once

#include "platform/menubar.h"

// The application's one menu bar: File, Edit, View, Keyboard, Encoding and
// Help, built in code on first use and kept for the whole run. The item
// names are the interface: handlers and accessors find items by name.
class MainMenu : public Platform::MenuBar
{
public:
    // The single bar, built on the first call. A build that throws leaves
    // no instance behind, so the next call builds again.
    static MainMenu* instance();
    // Drops the single bar (the application does this before Qt goes away).
    static void release();

    ~MainMenu() override;

    // Each builds one menu and appends it to the bar.
    virtual void Untitled1(); // File
    virtual void Untitled2(); // Edit
    virtual void Untitled3(); // View
    virtual void Untitled4(); // Keyboard
    virtual void Untitled5(); // Encoding
    virtual void Untitled6(); // Help

protected:
    MainMenu();
    // Runs the six builders; separate from the constructor so that they
    // dispatch virtually.
    void Constructor();
};

// Items of the application's menu bar, found by name anywhere in the tree
// (the update intervals lie in a submenu). They throw
// Platform::NilObjectException when the application has no menu bar yet.
Platform::MenuItem* FileNew();
Platform::MenuItem* UpdatesNever();
Platform::MenuItem* UpdatesEvery5();
Platform::MenuItem* UpdatesEvery15();
Platform::MenuItem* UpdatesEvery30();
Platform::MenuItem* EncodingUnicode();
Platform::MenuItem* EncodingWindowsANSI();
Platform::MenuItem* EncodingLatin1();
Platform::MenuItem* EncodingLatin2();
Platform::MenuItem* EncodingLatin3();
Platform::MenuItem* EncodingLatin4();
Platform::MenuItem* EncodingLatin5();
Platform::MenuItem* EncodingCryllicISO();
Platform::MenuItem* EncodingArabicISO();
Platform::MenuItem* EncodingGreekISO();
Platform::MenuItem* EncodingHebrewISO();
Platform::MenuItem* EncodingLatinUSDOS();
Platform::MenuItem* EncodingASCII();
Platform::MenuItem* EncodingMacRoman();
Platform::MenuItem* EncodingMacCentEuro();
Platform::MenuItem* EncodingMacCyrillic();
Platform::MenuItem* EncodingMacArabic();
Platform::MenuItem* EncodingMacGreek();
Platform::MenuItem* EncodingMacHebrew();
Platform::MenuItem* EncodingMacTurkish();
