#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// What the phrase dialog needs of the window it acts on.
class PhraseTarget
{
public:
    virtual ~PhraseTarget() = default;
    // The custom phrase the dialog starts from.
    virtual QString UserPhrase() const = 0;
    // Takes the accepted text, unchanged, as the Snapshot view's phrase.
    virtual void SetCurrentPhrase(const QString& text) = 0;
};

// The "Custom Phrase" dialog: a fixed-size modal dialog within the main
// window where the user types the Snapshot view's sample phrase. Each
// opening is a fresh dialog that starts from the target's UserPhrase.
class CustomPhrase final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomPhrase)

public:
    // The open dialog, or a new one shown within window and acting on target
    // (either may be null: no target means an empty text and an OK that only
    // closes). The dialog deletes itself when it closes.
    static CustomPhrase* instance(QWidget* window, PhraseTarget* target);

    // Shows the dialog modally within window and returns once it has closed.
    static void ShowModalWithin(QWidget* window, PhraseTarget* target);

    ~CustomPhrase() override;

    QPlainTextEdit* EditField1 = nullptr;
    QPushButton* OKPB = nullptr;
    QPushButton* CancelPB = nullptr;

    void OKPB_Action();
    void CancelPB_Action();

private:
    CustomPhrase(QWidget* window, PhraseTarget* target);

    void Layout();
    void CreateControls();
    void Event_Open();

    // The window the dialog acts on, fixed when it is built: a modal dialog
    // deactivates that window, so the frontmost-window global is no guide.
    PhraseTarget* mTarget = nullptr;
};
