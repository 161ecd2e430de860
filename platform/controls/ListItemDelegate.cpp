/*
 * Widens and shifts each item by its IndentRole level times indentWidth_; an item with no level
 * reads as 0.
 */
#include "ListItemDelegate.h"

namespace gravlok {

ListItemDelegate::ListItemDelegate(int itemHeight, int indentWidth, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight), indentWidth_(indentWidth) {}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // Level 2 with indentWidth_ 12 adds 24 pixels to the style's width; the height is always
    // itemHeight_.
    const int indent = index.data(IndentRole).toInt() * indentWidth_;
    return {QStyledItemDelegate::sizeHint(option, index).width() + indent, itemHeight_};
}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem indented = option;
    // Only the left edge moves, so the style draws text and highlight from the indent onward.
    indented.rect.setLeft(option.rect.left() + index.data(IndentRole).toInt() * indentWidth_);
    QStyledItemDelegate::paint(painter, indented, index);
}

}  // namespace gravlok
