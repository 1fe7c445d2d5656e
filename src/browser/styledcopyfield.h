#pragma once

#include <QTextEdit>

class QMimeData;

// The hidden styled text area that the styled copy goes through. Its copy
// offers the plain text and the flavours that name the face, HTML and
// OpenDocument text; Markdown, which can state no font, is left out, so that
// no program pastes the character in a face of its own choosing.
class StyledCopyField final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyledCopyField)

public:
    explicit StyledCopyField(QWidget* parent = nullptr);

protected:
    QMimeData* createMimeDataFromSelection() const override;
};
