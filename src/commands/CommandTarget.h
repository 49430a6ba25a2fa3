#pragma once

// Command maps in the manner of the program's menus: each target that takes commands (the
// focused view, the document, the main frame, the application) keeps one map of command id to
// handler and of command id to update handler. The router (CommandRouter.h) offers a command
// to the targets in that order. UI thread only; the maps hold no pointers of their own.

#include <QHash>
#include <functional>

// What an update handler sets for one command before its menu item or button shows.
class CommandUI
{
public:
    explicit CommandUI(int id) : m_nID(id) {}

    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(bool on = true) { m_bChecked = on; }

    int m_nID;
    bool m_bEnabled = true;
    bool m_bChecked = false;
};

class CommandMap
{
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandUI &)>;

    // A later entry for the same id replaces the earlier one.
    void On(int id, Handler handler) { m_Handlers.insert(id, std::move(handler)); }
    void OnUpdate(int id, UpdateHandler update) { m_Updates.insert(id, std::move(update)); }
    // One handler for a run of ids (first..last inclusive); it is told which id came.
    void OnRange(int first, int last, const std::function<void(int)> &handler)
    {
        for (int id = first; id <= last; ++id)
            On(id, [handler, id] { handler(id); });
    }
    void Remove(int id)
    {
        m_Handlers.remove(id);
        m_Updates.remove(id);
    }

    bool HasHandler(int id) const { return m_Handlers.contains(id); }
    bool HasUpdateHandler(int id) const { return m_Updates.contains(id); }

    // False when the map has no handler for the id.
    bool Invoke(int id) const
    {
        auto it = m_Handlers.constFind(id);
        if (it == m_Handlers.constEnd() || !*it)
            return false;
        (*it)();
        return true;
    }
    // False when the map has no update handler for the ui's id.
    bool Update(CommandUI &ui) const
    {
        auto it = m_Updates.constFind(ui.m_nID);
        if (it == m_Updates.constEnd() || !*it)
            return false;
        (*it)(ui);
        return true;
    }

private:
    QHash<int, Handler> m_Handlers;
    QHash<int, UpdateHandler> m_Updates;
};

// Anything the router offers commands to. A widget that derives from this (with QWidget first)
// takes commands while it or one of its children has the keyboard focus.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;

    CommandMap &GetCommandMap() { return m_CommandMap; }
    const CommandMap &GetCommandMap() const { return m_CommandMap; }

    // Overridable for targets that decide at run time; the default asks the map.
    virtual bool OnCommand(int id) { return m_CommandMap.Invoke(id); }
    virtual bool HandlesCommand(int id) const { return m_CommandMap.HasHandler(id); }
    virtual bool OnUpdateCommand(CommandUI &ui) { return m_CommandMap.Update(ui); }

protected:
    CommandMap m_CommandMap;
};
