// Prints the keyboard table of one Mac layout of xkb-data: for every character
// that the layout types, the key combination that types it, as lines of four
// upper-case hex digits, a space and the combination. Built and run by
// tools/maketexttables.py.
// Usage: keyboardtables <layout>   (us, gb, nl, fr, de or es; variant "mac")
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace {

struct DeadKey {
    xkb_keysym_t sym;
    char32_t mark;    // combining mark it adds to the next character
    char32_t spacing; // what it types before a space (0: nothing)
};

const DeadKey DeadKeys[] = {
    {XKB_KEY_dead_grave, 0x0300, 0x0060},     {XKB_KEY_dead_acute, 0x0301, 0x00B4},
    {XKB_KEY_dead_circumflex, 0x0302, 0x005E}, {XKB_KEY_dead_tilde, 0x0303, 0x007E},
    {XKB_KEY_dead_macron, 0x0304, 0x00AF},    {XKB_KEY_dead_breve, 0x0306, 0x02D8},
    {XKB_KEY_dead_abovedot, 0x0307, 0x02D9},  {XKB_KEY_dead_diaeresis, 0x0308, 0x00A8},
    {XKB_KEY_dead_abovering, 0x030A, 0x02DA}, {XKB_KEY_dead_doubleacute, 0x030B, 0x02DD},
    {XKB_KEY_dead_caron, 0x030C, 0x02C7},     {XKB_KEY_dead_cedilla, 0x0327, 0x00B8},
    {XKB_KEY_dead_ogonek, 0x0328, 0x02DB},    {XKB_KEY_dead_belowdot, 0x0323, 0},
    {XKB_KEY_dead_hook, 0x0309, 0},           {XKB_KEY_dead_horn, 0x031B, 0},
};

const DeadKey* deadKey(xkb_keysym_t sym)
{
    for (const DeadKey& d : DeadKeys) {
        if (d.sym == sym)
            return &d;
    }
    return nullptr;
}

const char* const LevelPrefix[] = {"", "Shift-", "Option-", "Option-Shift-"};

std::string utf8(char32_t c)
{
    std::string s;
    icu::UnicodeString(UChar32(c)).toUTF8String(s);
    return s;
}

bool typingKey(const char* name)
{
    // The main block of a Mac keyboard: digits row, three letter rows, the
    // extra key beside the left Shift, and the space bar.
    return std::strncmp(name, "AE", 2) == 0 || std::strncmp(name, "AD", 2) == 0 || std::strncmp(name, "AC", 2) == 0
        || std::strncmp(name, "AB", 2) == 0 || std::strcmp(name, "TLDE") == 0 || std::strcmp(name, "BKSL") == 0
        || std::strcmp(name, "LSGT") == 0 || std::strcmp(name, "SPCE") == 0;
}

struct Choice {
    int rank;
    std::string combination;
};

void offer(std::map<char32_t, Choice>& table, char32_t c, int rank, const std::string& combination)
{
    if (c < 0x20 || c == 0x7F || c > 0xFFFF || (c >= 0x80 && c < 0xA0))
        return;
    const auto it = table.find(c);
    if (it == table.end() || it->second.rank > rank)
        table[c] = {rank, combination};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyboardtables <layout>\n");
        return 2;
    }
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names = {"evdev", "pc105", argv[1], "mac", nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        std::fprintf(stderr, "keyboardtables: cannot compile layout %s(mac)\n", argv[1]);
        return 1;
    }

    struct Typed {
        char32_t c;
        int level;
        std::string combination;
    };
    struct Dead {
        const DeadKey* key;
        int level;
        std::string combination;
    };
    std::vector<Typed> typed;
    std::vector<Dead> dead;

    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const char* name = xkb_keymap_key_get_name(keymap, code);
        if (!name || !typingKey(name))
            continue;
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) < 1)
            continue;
        // The key's label is what it types alone, as printed on the key cap.
        std::string label;
        if (std::strcmp(name, "SPCE") == 0) {
            label = "Space";
        } else if (const DeadKey* d = deadKey(syms[0])) {
            label = utf8(d->spacing ? d->spacing : d->mark);
        } else {
            // Key caps show Latin letters in capitals, other characters as typed.
            char32_t c = xkb_keysym_to_utf32(syms[0]);
            if (c >= 'a' && c <= 'z')
                c -= 0x20;
            if (c < 0x20)
                continue;
            label = utf8(c);
        }
        const int levels = std::min<int>(4, xkb_keymap_num_levels_for_key(keymap, code, 0));
        for (int level = 0; level < levels; ++level) {
            if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, xkb_level_index_t(level), &syms) < 1)
                continue;
            const std::string combination = LevelPrefix[level] + label;
            if (const DeadKey* d = deadKey(syms[0])) {
                dead.push_back({d, level, combination});
                continue;
            }
            const char32_t c = xkb_keysym_to_utf32(syms[0]);
            if (c)
                typed.push_back({c, level, combination});
        }
    }

    std::map<char32_t, Choice> table;
    for (const Typed& t : typed)
        offer(table, t.c, t.level, t.combination);

    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    for (const Dead& d : dead) {
        for (const Typed& base : typed) {
            if (base.level > 1)
                continue; // the dead key is followed by a plain or shifted key
            if (base.c == ' ') {
                if (d.key->spacing)
                    offer(table, d.key->spacing, 10 + d.level, d.combination + ", then Space");
                continue;
            }
            icu::UnicodeString s(UChar32(base.c));
            s.append(UChar32(d.key->mark));
            const icu::UnicodeString composed = nfc->normalize(s, err);
            if (U_FAILURE(err) || composed.countChar32() != 1)
                continue;
            offer(table, char32_t(composed.char32At(0)), 10 + d.level * 2 + base.level,
                  d.combination + ", then " + base.combination);
        }
    }

    for (const auto& [c, choice] : table)
        std::printf("%04X %s\n", unsigned(c), choice.combination.c_str());

    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return 0;
}
