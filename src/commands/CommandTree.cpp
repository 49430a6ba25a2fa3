/*
 * Builds and reads a two-level tree: category headings at the top, commands under them, with the
 * command id kept as item data in column 0. Fill creates the rows, and the other functions find
 * their way by that stored id, so they rely on this exact depth. Binding texts come from the
 * caller's function, asked once per row.
 */
#include "commands/CommandTree.h"

#include "commands/CommandRouter.h"
#include "res/CommandTable.h"

#include <QHash>
#include <QTreeWidget>

namespace {

constexpr int kIdRole = Qt::UserRole;

} // namespace

namespace CommandTree {

void Fill(QTreeWidget *tree, const CommandRouter &router, const BindingText &bindingText)
{
    QHash<QString, QTreeWidgetItem *> categories;
    for (const CommandInfo &info : Commands()) {
        // Placeholders and the time controls have no action and take no binding.
        if (!router.Action(info.id))
            continue;
        // A category seen for the first time is inserted as null, and the reference lets the new
        // heading be stored straight into the hash.
        QTreeWidgetItem *&category = categories[info.category];
        if (!category) {
            category = new QTreeWidgetItem(tree, {info.category});
            // Enabled but not selectable, so a click cannot choose a heading as a command.
            category->setFlags(Qt::ItemIsEnabled);
            QFont bold = category->font(0);
            bold.setBold(true);
            category->setFont(0, bold);
            category->setFirstColumnSpanned(true);
            category->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(category, {info.label(), bindingText(info.id)});
        item->setData(0, kIdRole, info.id);
        item->setToolTip(0, info.statusText);
    }
}

void RefreshBindings(QTreeWidget *tree, const BindingText &bindingText)
{
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem *category = tree->topLevelItem(c);
        for (int i = 0; i < category->childCount(); ++i) {
            QTreeWidgetItem *item = category->child(i);
            item->setText(1, bindingText(item->data(0, kIdRole).toInt()));
        }
    }
}

int Selected(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree ? tree->currentItem() : nullptr;
    // A heading carries no id; its empty data converts to 0, the same answer as no current item.
    return item ? item->data(0, kIdRole).toInt() : 0;
}

void Select(QTreeWidget *tree, int id)
{
    if (!tree)
        return;
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem *category = tree->topLevelItem(c);
        for (int i = 0; i < category->childCount(); ++i) {
            if (category->child(i)->data(0, kIdRole).toInt() == id) {
                tree->setCurrentItem(category->child(i));
                tree->scrollToItem(category->child(i));
                return;
            }
        }
    }
}

} // namespace CommandTree
