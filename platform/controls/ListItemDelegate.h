#pragma once

#include <QStyledItemDelegate>

namespace gravlok {

// Draws the items of the file-system lists with a fixed height, each indented by the level it
// carries in IndentRole.
class ListItemDelegate : public QStyledItemDelegate {
  public:
    static constexpr int IndentRole = Qt::UserRole + 1;

    ListItemDelegate(int itemHeight, int indentWidth, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    int itemHeight_;
    int indentWidth_;
};

}  // namespace gravlok
