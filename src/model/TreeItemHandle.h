#pragma once

// The manager tree's item for a record. Opaque to the model: it is compared and
// stored, never dereferenced outside the tree.
class QTreeWidgetItem;
using TreeItemHandle = QTreeWidgetItem *;
