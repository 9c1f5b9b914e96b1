// Message maps: a window class lists which of its member functions handle which messages. The layer
// turns toolkit events into window messages (a click on control N is WM_COMMAND for N, a timer tick is
// WM_TIMER, and so on) and looks them up here; a message with no entry gets the default handling.
#pragma once

#include <functional>
#include <vector>

#include "platform/Afx.h"

class CWnd;
class CDC;

// Anything that has a message map: windows and the application object.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual const class MessageMap* GetMessageMap() const;
};

struct MessageMapEntry {
    UINT message;
    int id;  // control number, for WM_COMMAND; ignored otherwise
    std::function<LRESULT(CCmdTarget*, WPARAM, LPARAM)> handler;
};

// Arguments of WM_CTLCOLOR, passed through lParam.
struct CtlColorArgs {
    CDC* dc;
    CWnd* control;
    UINT kind;
};

class MessageMap {
public:
    explicit MessageMap(const MessageMap* base = nullptr) : m_base(base) {}

    // The first entry for the message, searching this map and then its bases; nullptr if none.
    const MessageMapEntry* Find(UINT message, int id) const;

    void Add(MessageMapEntry entry) { m_entries.push_back(std::move(entry)); }

private:
    const MessageMap* m_base;
    std::vector<MessageMapEntry> m_entries;
};

// Builds the map of window class T with typed handler signatures, in the order the entries are given.
template <class T>
class MessageMapBuilder {
public:
    explicit MessageMapBuilder(const MessageMap* base) : m_map(base) {}

    MessageMapBuilder& OnClicked(int id, void (T::*fn)()) {
        m_map.Add({WM_COMMAND, id, [fn](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT {
                       (static_cast<T*>(w)->*fn)();
                       return 0;
                   }});
        return *this;
    }
    // A command (from a menu or an accelerator) rather than a click.
    MessageMapBuilder& OnCommand(UINT id, void (T::*fn)()) { return OnClicked(static_cast<int>(id), fn); }
    MessageMapBuilder& OnSysCommand(void (T::*fn)(UINT, LPARAM)) {
        m_map.Add({WM_SYSCOMMAND, 0, [fn](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {
                       (static_cast<T*>(w)->*fn)(static_cast<UINT>(wp), lp);
                       return 0;
                   }});
        return *this;
    }
    MessageMapBuilder& OnPaint(void (T::*fn)()) {
        m_map.Add({WM_PAINT, 0, [fn](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT {
                       (static_cast<T*>(w)->*fn)();
                       return 0;
                   }});
        return *this;
    }
    MessageMapBuilder& OnQueryDragIcon(HCURSOR (T::*fn)()) {
        m_map.Add({WM_QUERYDRAGICON, 0, [fn](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT {
                       return reinterpret_cast<LRESULT>((static_cast<T*>(w)->*fn)());
                   }});
        return *this;
    }
    MessageMapBuilder& OnCtlColor(HBRUSH (T::*fn)(CDC*, CWnd*, UINT)) {
        m_map.Add({WM_CTLCOLOR, 0, [fn](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT {
                       auto* a = reinterpret_cast<CtlColorArgs*>(lp);
                       return reinterpret_cast<LRESULT>(
                           (static_cast<T*>(w)->*fn)(a->dc, a->control, a->kind));
                   }});
        return *this;
    }
    // Painting of a custom area (a template's Custom item): the handler gets the area's number and a
    // context that paints it.
    MessageMapBuilder& OnDrawItem(void (T::*fn)(int id, CDC* dc)) {
        m_map.Add({WM_DRAWITEM, 0, [fn](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {
                       (static_cast<T*>(w)->*fn)(static_cast<int>(wp), reinterpret_cast<CDC*>(lp));
                       return 0;
                   }});
        return *this;
    }
    MessageMapBuilder& OnTimer(void (T::*fn)(UINT_PTR)) {
        m_map.Add({WM_TIMER, 0, [fn](CCmdTarget* w, WPARAM wp, LPARAM) -> LRESULT {
                       (static_cast<T*>(w)->*fn)(static_cast<UINT_PTR>(wp));
                       return 0;
                   }});
        return *this;
    }

    operator MessageMap() const { return m_map; }  // ends the builder chain

private:
    MessageMap m_map;
};

// Command id of the framework's help (F1 in a dialog).
constexpr UINT ID_HELP = 0xE146;
