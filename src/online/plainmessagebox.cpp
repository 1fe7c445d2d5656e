#include "online/plainmessagebox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

namespace {

// Lines of the message that stay in view however little room the screen has.
constexpr int MinShownLines = 3;

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

QStyle::StandardPixmap standardPixmap(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxWarning;
    }
}

} // namespace

PlainMessageBox::PlainMessageBox(QMessageBox::Icon icon, const QString& message, const QString& explanation,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PlainMessageBox"));
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    if (icon != QMessageBox::NoIcon) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("icon"));
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(standardPixmap(icon), nullptr, this).pixmap(side, side));
        iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        grid->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    }

    // A text edit rather than a label: only it wraps inside a long word and
    // scrolls. Filled as plain text, it holds no markup and no link.
    m_message = new QTextEdit(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setReadOnly(true);
    m_message->setAcceptRichText(false);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setFocusPolicy(Qt::NoFocus);
    m_message->setFrameShape(QFrame::NoFrame);
    m_message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_message->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_message->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_message->document()->setDocumentMargin(0);
    // The messages are the program's own sentences: a paragraph that server
    // text begins with a right-to-left letter must not turn them around.
    QTextOption direction = m_message->document()->defaultTextOption();
    direction.setTextDirection(Qt::LeftToRight);
    m_message->document()->setDefaultTextOption(direction);
    // Drawn like a label on the dialog's own background.
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    m_message->setPalette(palette);
    m_message->viewport()->setAutoFillBackground(false);
    m_message->setPlainText(message);
    grid->addWidget(m_message, 0, 1);

    m_explanation = new QLabel(this);
    m_explanation->setObjectName(QStringLiteral("explanation"));
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setWordWrap(true);
    m_explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanation->setText(explanation);
    m_explanation->setVisible(!explanation.isEmpty());
    grid->addWidget(m_explanation, 1, 1);

    m_buttons = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    grid->addWidget(m_buttons, 2, 0, 1, 2);
    connect(m_buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        m_clicked = button;
        accept();
    });
}

PlainMessageBox::~PlainMessageBox() = default;

QPushButton* PlainMessageBox::addButton(const QString& caption, QDialogButtonBox::ButtonRole role)
{
    return m_buttons->addButton(caption, role);
}

QPushButton* PlainMessageBox::addButton(QDialogButtonBox::StandardButton button)
{
    return m_buttons->addButton(button);
}

void PlainMessageBox::setDefaultButton(QPushButton* button)
{
    if (button)
        button->setDefault(true);
}

QString PlainMessageBox::message() const { return m_message->toPlainText(); }

QString PlainMessageBox::explanation() const { return m_explanation->text(); }

void PlainMessageBox::setVisible(bool visible)
{
    // Sized before the dialog places itself, so that it is placed whole.
    if (visible && !isVisible())
        fitToScreen();
    QDialog::setVisible(visible);
}

void PlainMessageBox::fitToScreen()
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect room = shown ? shown->availableGeometry() : QRect(0, 0, 800, 600);

    // As wide as the longest line asks, within half the screen.
    const int widest = qMax(1, qMin(MaxTextWidth, room.width() / 2));
    const int asked = qMax(widestLine(QFontMetrics(m_message->font()), m_message->toPlainText()),
                           widestLine(QFontMetrics(m_explanation->font()), m_explanation->text()));
    const int width = qBound(1, asked + 1, widest);
    m_message->setLineWrapColumnOrWidth(width);
    QTextDocument* document = m_message->document();
    document->setTextWidth(width);
    const int textHeight = qCeil(document->size().height());

    // What the rest of the box takes, measured around a one-pixel message:
    // layouts cap their sizes far below what a megabyte of text would ask.
    m_message->setFixedSize(width, 1);
    layout()->activate();
    const int rest = sizeHint().height() - 1;
    // The window frame takes a part of the room that Qt cannot tell before
    // the window is shown: keep a tenth of it free.
    const int tallest = room.height() - room.height() / 10;
    if (rest + textHeight <= tallest) {
        m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_message->setFixedSize(width, textHeight);
    } else {
        const int lines = QFontMetrics(m_message->font()).lineSpacing() * MinShownLines;
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_message);
        m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_message->setFixedSize(width + bar, qMax(lines, tallest - rest));
    }
    layout()->activate();
    adjustSize();
}
