#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

// A plain drawing surface of the main window (the splitter, the content
// canvas, the info bar) that hands its events to the window's handlers. A
// published picture, when set, is drawn before the paint handler runs.
class CanvasControl final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CanvasControl)

public:
    explicit CanvasControl(QWidget* parent = nullptr);
    ~CanvasControl() override;

    // Handlers; each may be left empty. Positions are within the canvas.
    std::function<void(QPainter&)> onPaint;
    std::function<bool(int x, int y)> onMouseDown; // true: the drags of this press follow
    std::function<void(int x, int y)> onMouseDrag;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    std::function<void()> onResized;
    // The shown picture was drawn for another device pixel ratio than the
    // canvas now has (the window moved to a screen of another scale).
    std::function<void()> onScaleChanged;
    // The vertical wheel angle in eighths of a degree, positive away from the user.
    std::function<void(int angleDeltaY)> onWheel;

    // The picture shown at (0, y); a null image shows nothing.
    void setPicture(const QImage& picture, int y);
    const QImage& picture() const { return m_picture; }
    int pictureY() const { return m_pictureY; }

    // Keep Tab presses as key presses while focused, instead of moving focus.
    void setAcceptTabs(bool accept) { m_acceptTabs = accept; }
    // Fill with the window background before painting.
    void setEraseBackground(bool erase) { m_erase = erase; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QImage m_picture;
    int m_pictureY = 0;
    bool m_acceptTabs = false;
    bool m_erase = true;
    // Set while a press that asked for its drags is held.
    bool m_dragging = false;
};
