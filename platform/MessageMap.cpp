/*
 * Looks up handlers along a chain of message maps, and gives every command target an empty map
 * unless it overrides GetMessageMap.
 */
#include "platform/MessageMap.h"

const MessageMapEntry* MessageMap::Find(UINT message, int id) const {
    for (const MessageMap* map = this; map; map = map->m_base)
        for (const MessageMapEntry& e : map->m_entries)
            if (e.message == message && (message != WM_COMMAND || e.id == id))
                return &e;
    return nullptr;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
    static const MessageMap empty;
    return &empty;
}
