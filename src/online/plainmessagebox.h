#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>

class QLabel;
class QTextEdit;

// The modal message box of the online services. Its texts are plain text
// whatever they hold, since some come from a web server: markup shows as
// written and nothing in it can be followed. The message's paragraphs run
// left to right, as the program's sentences do, whatever letter a server's
// text begins one with. The message wraps, long words included, and the box
// never outgrows the screen: a message taller than the room left scrolls
// inside it.
class PlainMessageBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainMessageBox)

public:
    // icon: QMessageBox::NoIcon, or one of its standard icons.
    PlainMessageBox(QMessageBox::Icon icon, const QString& message, const QString& explanation,
                    QWidget* parent = nullptr);
    ~PlainMessageBox() override;

    QPushButton* addButton(const QString& caption, QDialogButtonBox::ButtonRole role);
    QPushButton* addButton(QDialogButtonBox::StandardButton button);
    // The button that Return presses.
    void setDefaultButton(QPushButton* button);
    // The button that closed the box; null when it was closed otherwise
    // (Escape, the close box).
    QAbstractButton* clickedButton() const { return m_clicked; }

    QString message() const;
    QString explanation() const;

    // Width of the message at most, in pixels, when the screen has room.
    static constexpr int MaxTextWidth = 500;

    void setVisible(bool visible) override;

private:
    // Sizes the message for its text within the screen's available room.
    void fitToScreen();

    // Message and explanation; the message can be long, so it can scroll.
    QTextEdit* m_message = nullptr;
    QLabel* m_explanation = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QAbstractButton* m_clicked = nullptr;
};
