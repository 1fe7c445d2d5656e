/*
 * Rebuilds the selection's clipboard data from what QTextEdit writes. It keeps the plain text
 * always, and HTML and OpenDocument text when present, and drops every other format; the base
 * object is freed on return and the new one goes to the caller.
 */
#include "browser/styledcopyfield.h"

#include <memory>

#include <QMimeData>

namespace {

constexpr char OpenDocumentText[] = "application/vnd.oasis.opendocument.text";

} // namespace

StyledCopyField::StyledCopyField(QWidget* parent) : QTextEdit(parent) {}

QMimeData* StyledCopyField::createMimeDataFromSelection() const
{
    const std::unique_ptr<QMimeData> written(QTextEdit::createMimeDataFromSelection());
    auto* offered = new QMimeData;
    offered->setText(written->text());
    if (written->hasHtml())
        offered->setHtml(written->html());
    if (written->hasFormat(QLatin1String(OpenDocumentText)))
        offered->setData(QLatin1String(OpenDocumentText), written->data(QLatin1String(OpenDocumentText)));
    return offered;
}
