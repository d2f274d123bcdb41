#pragma once

// What a screen reader meets in a window: the accessibility tree walked from
// the window down through QAccessibleInterface (child(), parent(), the name,
// the description, the role and the state), and the texts the window draws,
// so a test can ask which drawn words no reader reaches.

#include <QAccessible>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <utility>

struct AccessibleNode
{
    QObject *object = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QAccessible::State state;
    // Whether parent() leads back to the node the walk came from.
    bool parentAgrees = true;

    // What a reader says for the node.
    [[nodiscard]] QString spoken() const { return name + QLatin1Char('\n') + description; }
    [[nodiscard]] QString describe() const
    {
        return QStringLiteral("%1 \"%2\" (%3)")
            .arg(QString::fromLatin1(object ? object->metaObject()->className() : "?"), name,
                object ? object->objectName() : QString());
    }
};

namespace accessible_tree_detail {

inline void walk(QAccessibleInterface *face, QList<AccessibleNode> &nodes, QSet<QObject *> &seen, int depth)
{
    // A cycle or a runaway depth is a broken tree, which the callers see as
    // texts nobody reaches.
    if (depth > 200)
        return;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *child = face->child(i);
        if (!child || !child->isValid() || seen.contains(child->object()))
            continue;
        // A reader skips what is not shown, and all that lies below it.
        if (child->state().invisible)
            continue;
        seen.insert(child->object());
        QAccessibleInterface *up = child->parent();
        nodes.append({ child->object(), child->role(), child->text(QAccessible::Name),
            child->text(QAccessible::Description), child->state(), up && up->object() == face->object() });
        walk(child, nodes, seen, depth + 1);
    }
}

inline bool ignoredForReaders(const QQuickItem *item)
{
    // The attached Accessible object is a child of its item.
    for (const QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("ignored").toBool();
    }
    return false;
}

inline void collectTexts(QQuickItem *item, QList<QQuickItem *> &texts)
{
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()) || ignoredForReaders(item))
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty())
        texts.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

} // namespace accessible_tree_detail

// The shown part of the window's accessibility tree, in walk order.
[[nodiscard]] inline QList<AccessibleNode> accessibleTree(QQuickWindow *window)
{
    QList<AccessibleNode> nodes;
    QSet<QObject *> seen;
    if (QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window))
        accessible_tree_detail::walk(root, nodes, seen, 0);
    return nodes;
}

// Every text item drawn in the window (popups included), leaving out what is
// hidden, fully transparent, or marked as decoration for readers.
[[nodiscard]] inline QList<QQuickItem *> drawnTexts(QQuickWindow *window)
{
    QList<QQuickItem *> texts;
    accessible_tree_detail::collectTexts(window->contentItem(), texts);
    return texts;
}

// The words of a text, in lower case: "Exp 03/27" -> exp, 03, 27.
[[nodiscard]] inline QSet<QString> wordsOf(const QString &text)
{
    static const QRegularExpression word(QStringLiteral(R"([\p{L}\p{N}]+)"));
    QSet<QString> words;
    for (auto it = word.globalMatch(text.toLower()); it.hasNext();)
        words.insert(it.next().captured());
    return words;
}

[[nodiscard]] inline bool saysWordsOf(const AccessibleNode &node, const QString &text)
{
    return wordsOf(node.spoken()).contains(wordsOf(text));
}

[[nodiscard]] inline QString describeText(const QQuickItem *text)
{
    return QStringLiteral("\"%1\" (%2)").arg(text->property("text").toString(), text->objectName());
}

// Drawn texts whose words no reader hears: the nearest item at or above the
// text that the walk reached does not say them (a row that hides its
// children, or a list that holds rows with no interface of their own).
[[nodiscard]] inline QStringList unreadTexts(QQuickWindow *window)
{
    QHash<QObject *, AccessibleNode> reached;
    for (const AccessibleNode &node : accessibleTree(window))
        reached.insert(node.object, node);
    QStringList unread;
    for (QQuickItem *text : drawnTexts(window)) {
        QQuickItem *holder = text;
        while (holder && !reached.contains(holder))
            holder = holder->parentItem();
        if (!holder) {
            unread.append(describeText(text) + QStringLiteral(" is in no reachable item"));
            continue;
        }
        const AccessibleNode &node = reached[holder];
        if (!saysWordsOf(node, text->property("text").toString()))
            unread.append(describeText(text) + QStringLiteral(" is not said by ") + node.describe());
    }
    return unread;
}

// Items that stand for one thing (a row, a button, a chip, a badge): each
// must say the words of every text drawn inside it, even where a reader could
// also reach that text on its own.
[[nodiscard]] inline QStringList rowsLeavingOutTexts(QQuickWindow *window)
{
    static const QSet<QAccessible::Role> oneThing {
        QAccessible::ListItem,
        QAccessible::Button,
        QAccessible::CheckBox,
        QAccessible::RadioButton,
        QAccessible::PageTab,
        QAccessible::StaticText,
        QAccessible::MenuItem,
        QAccessible::AlertMessage,
        QAccessible::Link,
    };
    QStringList missing;
    for (const AccessibleNode &node : accessibleTree(window)) {
        auto *item = qobject_cast<QQuickItem *>(node.object);
        if (!item || !oneThing.contains(node.role))
            continue;
        QList<QQuickItem *> inside;
        accessible_tree_detail::collectTexts(item, inside);
        for (const QQuickItem *text : std::as_const(inside)) {
            if (!saysWordsOf(node, text->property("text").toString()))
                missing.append(node.describe() + QStringLiteral(" leaves out ") + describeText(text));
        }
    }
    return missing;
}

// Nodes whose parent() does not lead back to where the walk found them.
[[nodiscard]] inline QStringList nodesWithAnotherParent(QQuickWindow *window)
{
    QStringList wrong;
    for (const AccessibleNode &node : accessibleTree(window)) {
        if (!node.parentAgrees)
            wrong.append(node.describe());
    }
    return wrong;
}
