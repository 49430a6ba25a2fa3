#pragma once

#include <QString>

#include <functional>

class CommandRouter;
class QTreeWidget;

// The tree of commands by category that the key and MIDI pages share: column 0 holds the
// command's label, column 1 what is bound to it.
namespace CommandTree {

using BindingText = std::function<QString(int id)>;

// Lists every command that has an action, by category.
void Fill(QTreeWidget *tree, const CommandRouter &router, const BindingText &bindingText);
// Rewrites the binding column after a change.
void RefreshBindings(QTreeWidget *tree, const BindingText &bindingText);
// The id of the current command, 0 when none (or no tree).
int Selected(const QTreeWidget *tree);
// Makes the command `id` current and shows it.
void Select(QTreeWidget *tree, int id);

} // namespace CommandTree
