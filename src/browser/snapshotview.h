#pragma once

#include <functional>

#include <QString>

namespace Views {

struct ViewState;
class ViewHost;

// The phrase drawn when none is set.
QString defaultPhrase();

// The snapshot page never holds more device pixels than a page this many
// pixels high at 1x: on a screen scaled 2x, where each logical pixel is four,
// it is a quarter as high in logical pixels, so that it costs no more memory.
// Faces below it are not drawn.
constexpr int kMaxPageHeight = 16384;

// The bound in logical pixels at `scale` device pixels per logical one.
int maxPageHeight(qreal scale);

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
