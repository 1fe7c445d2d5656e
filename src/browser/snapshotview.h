#pragma once

#include <functional>

#include <QString>

namespace Views {

struct ViewState;
class ViewHost;

// The phrase drawn when none is set.
QString defaultPhrase();

// The snapshot page never grows taller than this many device pixels (half as
// many logical ones on a screen scaled 2x, so that it costs no more memory);
// faces below it are not drawn.
constexpr int kMaxPageHeight = 16384;

// Sizes that follow from the canvas width.
struct SnapshotMetrics
{
    int textSize = 0;  // phrase size in pixels: width / 16
    int gap = 0;       // below each phrase: size / 2.5, at least 12
    int wrapWidth = 0; // width - 16
};

SnapshotMetrics snapshotMetrics(int canvasWidth);

// The header's one-line form of a phrase: each line ending becomes a blank.
QString headerText(const QString& phrase);

// The header fitted into avail pixels: the text itself when it fits, else the
// longest prefix followed by "..." strictly narrower than avail, else (not
// even one character fits) the whole text. `width` measures a text.
QString shortenHeader(const QString& header, double avail, const std::function<double(const QString&)>& width);

// Renders the snapshot page of the active family into `buffer` and sets the
// view's scroll range. On a stop request it returns with StopThread set,
// showing the part drawn so far when drawing had begun.
void DrawMode_Phrase(ViewState& st, ViewHost& host, const QString& phrase);

} // namespace Views
