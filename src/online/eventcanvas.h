#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

class QPainter;

// A plain canvas whose paint and mouse events go to handlers its window binds.
// It erases to its window's background, draws its backdrop, then the paint
// handler. A press that the press handler does not take (or that has no
// handler) passes on to the parent, and so does its release.
class EventCanvas final : public QWidget
{
    Q_DISABLE_COPY_MOVE(EventCanvas)

public:
    explicit EventCanvas(QWidget* parent);

    // Picture drawn at (0, 0) at its own size before the paint handler.
    QImage backdrop;

    std::function<void(QPainter&)> onPaint;
    std::function<void()> onEnter;
    std::function<void()> onExit;
    std::function<void(int x, int y)> onMove;
    // Returns true to take the press; only then does onRelease follow.
    std::function<bool(int x, int y)> onPress;
    std::function<void(int x, int y)> onRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The last press was taken by onPress, so its release is ours.
    bool m_pressTaken = false;
};
