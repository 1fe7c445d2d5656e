#pragma once

#include <QString>

// The application's one declared document type. Nothing reads it: the
// program opens and saves no documents.
namespace FileTypes {

struct FileType {
    QString name;
    QString extensions;
    QString macType;
    QString macCreator;
};

// The "text" type; null before _Initialize and after _Release.
const FileType* pText();
void _Initialize();
void _Release();

} // namespace FileTypes
