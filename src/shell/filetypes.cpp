/*
 * Holds the one "text" FileType on the heap: _Initialize makes it, _Release frees it, and pText
 * returns it or null.
 */
#include "shell/filetypes.h"

#include <memory>

namespace FileTypes {

namespace {
std::unique_ptr<FileType> g_text;
} // namespace

const FileType* pText()
{
    return g_text.get();
}

void _Initialize()
{
    g_text = std::make_unique<FileType>(
        FileType{QStringLiteral("text"), QString(), QStringLiteral("TEXT"), QStringLiteral("R*ch")});
}

void _Release()
{
    g_text.reset();
}

} // namespace FileTypes
