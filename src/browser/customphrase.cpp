/*
 * Builds the modal phrase editor and keeps at most one of them alive. instance hands back the live
 * dialog or builds a new one, whose constructor lays it out, adds the controls and fills the text
 * from the target. OK hands the edited text to the target before accepting, and Cancel only
 * rejects. The delete-on-close attribute destroys each dialog when it closes, which clears the
 * shared pointer so that the next call builds a fresh one.
 */
#include "browser/customphrase.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int DialogWidth = 300;
constexpr int DialogHeight = 132;

// The one open dialog; cleared when it is destroyed.
QPointer<CustomPhrase> openDialog;

} // namespace

CustomPhrase* CustomPhrase::instance(QWidget* window, PhraseTarget* target)
{
    // While a dialog is alive, its window and target stay as they were when it was built, and the
    // arguments of a later call are ignored.
    if (!openDialog)
        openDialog = new CustomPhrase(window, target);
    return openDialog;
}

void CustomPhrase::ShowModalWithin(QWidget* window, PhraseTarget* target)
{
    CustomPhrase* dialog = instance(window, target);
    // A call made while the dialog is already showing returns at once instead of entering a second
    // exec on the same dialog.
    if (dialog->isVisible())
        return;
    // exec() deletes a dialog marked delete-on-close once it returns.
    dialog->exec();
}

CustomPhrase::CustomPhrase(QWidget* window, PhraseTarget* target)
    : QDialog(window)
    , mTarget(target)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // Must follow CreateControls, because it writes into EditField1.
    Event_Open();
}

CustomPhrase::~CustomPhrase() = default;

void CustomPhrase::Layout()
{
    setWindowTitle(QStringLiteral("Custom Phrase"));
    setWindowModality(Qt::WindowModal);
    // Fixed size, closable, never maximized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(DialogWidth, DialogHeight);
    setSizeGripEnabled(false);
}

void CustomPhrase::CreateControls()
{
    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(20, 14, 260, 72);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditField1->setTabChangesFocus(true);

    OKPB = new QPushButton(QStringLiteral("OK"), this);
    OKPB->setObjectName(QStringLiteral("OKPB"));
    OKPB->setGeometry(200, 96, 80, 20);
    OKPB->setDefault(true);
    connect(OKPB, &QPushButton::clicked, this, &CustomPhrase::OKPB_Action);

    CancelPB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelPB->setObjectName(QStringLiteral("CancelPB"));
    CancelPB->setGeometry(110, 96, 80, 20);
    connect(CancelPB, &QPushButton::clicked, this, &CustomPhrase::CancelPB_Action);

    setTabOrder(EditField1, OKPB);
    setTabOrder(OKPB, CancelPB);
    EditField1->setFocus();
}

void CustomPhrase::Event_Open()
{
    if (mTarget)
        EditField1->setPlainText(mTarget->UserPhrase());
    EditField1->selectAll();
}

void CustomPhrase::OKPB_Action()
{
    // The text goes to the target before accept(), while the dialog and its field still exist.
    if (mTarget)
        mTarget->SetCurrentPhrase(EditField1->toPlainText());
    accept();
}

void CustomPhrase::CancelPB_Action()
{
    reject();
}
