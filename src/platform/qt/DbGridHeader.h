#pragma once
// The data-aware grid's title row. With the shared title line on, the row has
// an upper line where adjacent visible columns with the same header text show
// it once over them (with its own hint), and the columns' titles below.
#include <QHeaderView>

namespace vx::qt {

class DbGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DbGridHeader(QWidget* parent = nullptr);

    void setSharedTitleLine(bool on);
    bool sharedTitleLine() const { return m_shared; }
    // Height of the upper line in pixels (0 without the shared line).
    int upperLineHeight() const;
    // The first and last logical sections, in visual order, of the run of
    // adjacent visible sections sharing the section's header text; both the
    // section itself when its text is empty.
    void headerRun(int logical, int& first, int& last) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;

private:
    QString headerText(int logical) const;
    bool m_shared = false;
};

} // namespace vx::qt
