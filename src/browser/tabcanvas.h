#pragma once

#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

// The view selector above the content: a row of slanted, overlapping tabs.
// It knows nothing of views; it only reports the index of the picked tab.
class TabCanvas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabCanvas)

public:
    // A horizontal hit zone, x from offset to offset + width, both included.
    struct Zone
    {
        int offset = 0;
        int width = 0;
        friend bool operator==(const Zone&, const Zone&) = default;
    };

    explicit TabCanvas(QWidget* parent = nullptr);
    ~TabCanvas() override;

    // Renders the tab once and appends it; it shows from the next paint on.
    void AppendTab(const QString& caption);

    // The setter of the active tab: an index within the tabs becomes active,
    // the strip redraws and ValueChanged is raised (also for the active tab
    // again); any other index, negative ones included, is ignored.
    void Value(int index);

    int ActiveTab() const;

    // Composes the strip and draws it onto the control at once.
    void Update();

    int TabCount() const;
    // The rendered picture of tab i (masked: transparent above the slant).
    QImage TabPicture(int i) const;
    // Tab i's hit zone as the last computation left it.
    Zone ZoneOf(int i) const;

    // The zones of tabs of the given picture widths in a strip of the given
    // width: contiguous from x 4, neighbours overlapping by at least 12 pixels
    // and sharing any excess equally.
    static std::vector<Zone> ZonesFor(const std::vector<int>& tabWidths, int stripWidth);

    // The font of the captions: the platform's small interface font.
    static QFont CaptionFont();

signals:
    void ValueChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    QImage RenderTab(const QString& caption) const;
    void CalcZones();

private:
    void rebuildBuffer();
    qreal pictureScale() const;

    // Tabs, in the order of AppendTab, drawn at the strip's device pixel
    // ratio (again from their captions when it changes); their zones follow
    // the strip's width.
    std::vector<QImage> mTabs;
    std::vector<QString> mCaptions;
    std::vector<int> zoneOffset;
    std::vector<int> zoneWidth;
    int mActiveTab = 0;

    // The composed strip; stale after anything that changes its pixels.
    QImage mBuffer;
    bool mBufferStale = true;
};
