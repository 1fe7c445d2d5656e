/*
 * Forwards a widget's paint and mouse events to std::function handlers set by the window that owns
 * it, calling each only when it is set. Moves, and any press the handler does not take, are left
 * ignored, so the parent receives them. m_pressTaken ties each release to a press this canvas
 * took.
 */
#include "online/eventcanvas.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

EventCanvas::EventCanvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void EventCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), palette().color(QPalette::Window));
    if (!backdrop.isNull())
        g.drawImage(0, 0, backdrop);
    if (onPaint)
        onPaint(g);
}

void EventCanvas::enterEvent(QEnterEvent*)
{
    if (onEnter)
        onEnter();
}

void EventCanvas::leaveEvent(QEvent*)
{
    if (onExit)
        onExit();
}

void EventCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // Moves with the left button held are not reported, and every move is still passed on to the
    // parent.
    if (onMove && !(event->buttons() & Qt::LeftButton))
        onMove(event->position().toPoint().x(), event->position().toPoint().y());
    event->ignore();
}

void EventCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Short-circuit order: with no left button or no handler, onPress is never called.
    m_pressTaken = event->button() == Qt::LeftButton && onPress && onPress(p.x(), p.y());
    event->setAccepted(m_pressTaken);
}

void EventCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressTaken || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressTaken = false;
    if (onRelease) {
        const QPoint p = event->position().toPoint();
        onRelease(p.x(), p.y());
    }
    event->accept();
}
