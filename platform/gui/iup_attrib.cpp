// Attribute tables, the attribute-string parser and the name -> callback table.
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gui/iup.h"
#include "platform/gui/iup_handle.h"

namespace {

std::unordered_set<Ihandle*>& liveHandles() {
    static std::unordered_set<Ihandle*> handles;
    return handles;
}

// Creation order, so that IupClose destroys dialogs in a stable order.
std::vector<Ihandle*>& handleOrder() {
    static std::vector<Ihandle*> order;
    return order;
}

std::unordered_map<std::string, Icallback>& functions() {
    static std::unordered_map<std::string, Icallback> table;
    return table;
}

std::map<std::string, IupAttr>& globalAttrs() {
    static std::map<std::string, IupAttr> table;
    return table;
}

void storeInto(std::map<std::string, IupAttr>& table, const std::string& name, const char* value,
               bool copy) {
    if (value == nullptr) {
        table.erase(name);
        return;
    }
    IupAttr attr;
    if (copy) {
        // Built before the old entry goes: value may point into that entry's own copy.
        attr.owned = true;
        attr.copy = value;
    } else {
        attr.pointer = value;
    }
    table[name] = std::move(attr);
}

// Attributes that a child never takes from its parents. Names the toolkit does not know
// (the program's own, such as "this") are inherited, so data hung on a dialog is found
// from every element in it.
bool isInheritable(const std::string& name) {
    static const std::unordered_set<std::string> own = {
        "VALUE",  "TITLE", "SIZE", "RASTERSIZE", "X",     "Y",           "EXPAND",
        "ACTION", "MIN",   "MAX",  "SHOWTICKS",  "TYPE",  "ORIENTATION", "MAXBOX",
        "RESIZE", "MODAL", "XMIN", "XMAX",       "YMIN",  "YMAX",        "POSX",
        "POSY",   "DX",    "DY",   "SCROLLBAR",  "BORDER"};
    if (own.count(name) != 0) return false;
    if (name.compare(0, 4, "_IUP") == 0) return false;
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "_CB") == 0) return false;
    return true;
}

const char* classDefault(const Ihandle* ih, const std::string& name) {
    switch (ih->kind) {
        case IupKind::Dialog:
            if (name == "MAXBOX" || name == "RESIZE" || name == "EXPAND") return "YES";
            break;
        case IupKind::Vbox:
        case IupKind::Hbox:
        case IupKind::Frame:
            if (name == "EXPAND") return "YES";
            break;
        case IupKind::Canvas:
            if (name == "EXPAND" || name == "BORDER") return "YES";
            if (name == "XMIN" || name == "YMIN" || name == "POSX" || name == "POSY") return "0.0";
            if (name == "XMAX" || name == "YMAX") return "1.0";
            if (name == "DX" || name == "DY") return "0.1";
            break;
        case IupKind::Label:
        case IupKind::Button:
        case IupKind::Text:
        case IupKind::Val:
            if (name == "EXPAND") return "NO";
            break;
        case IupKind::Fill:
            break;
    }
    return nullptr;
}

void setAttribute(Ihandle* ih, const char* name, const char* value, bool copy) {
    if (name == nullptr) return;
    if (ih == nullptr) {
        storeInto(globalAttrs(), name, value, copy);
        return;
    }
    if (!iupIsAlive(ih)) return;
    std::string key(name);
    // The two user sizes replace each other: the one set last counts.
    if (key == "SIZE") iupTableRemove(ih, "RASTERSIZE");
    if (key == "RASTERSIZE") iupTableRemove(ih, "SIZE");
    bool keep = ih->mapped ? iupClassSet(ih, key, value) : iupClassSetUnmapped(ih, key, value);
    if (keep) {
        storeInto(ih->attrs, key, value, copy);
    } else {
        iupTableRemove(ih, key);
    }
    iupClassAfterStore(ih, key);
}

// The tokens of an attribute string.
enum class Token { End, Comma, Equals, Word };

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

Token nextToken(const char*& p, std::string& word) {
    while (isSpace(*p)) ++p;
    if (*p == '\0') return Token::End;
    if (*p == ',') {
        ++p;
        return Token::Comma;
    }
    if (*p == '=') {
        ++p;
        return Token::Equals;
    }
    word.clear();
    if (*p == '"') {
        // No escapes inside quotes; an unclosed quote runs to the end.
        ++p;
        while (*p != '\0' && *p != '"') word += *p++;
        if (*p == '"') ++p;
        return Token::Word;
    }
    while (*p != '\0' && *p != ',' && *p != '=' && !isSpace(*p)) word += *p++;
    return Token::Word;
}

}  // namespace

bool iupIsAlive(Ihandle* ih) {
    return ih != nullptr && liveHandles().count(ih) != 0;
}

void iupRegister(Ihandle* ih) {
    liveHandles().insert(ih);
    handleOrder().push_back(ih);
}

void iupUnregister(Ihandle* ih) {
    liveHandles().erase(ih);
    auto& order = handleOrder();
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (*it == ih) {
            order.erase(it);
            break;
        }
    }
}

std::vector<Ihandle*> iupAllHandles() {
    return handleOrder();
}

const char* iupTableGet(Ihandle* ih, const std::string& name) {
    auto it = ih->attrs.find(name);
    return it == ih->attrs.end() ? nullptr : it->second.value();
}

void iupTableRemove(Ihandle* ih, const std::string& name) {
    ih->attrs.erase(name);
}

void iupClearFunctions() {
    functions().clear();
    globalAttrs().clear();
}

Icallback iupFindCallback(Ihandle* ih, const char* name) {
    if (!iupIsAlive(ih)) return nullptr;
    const char* action = iupTableGet(ih, name);
    if (action == nullptr) return nullptr;
    auto& table = functions();
    auto it = table.find(action);
    if (it != table.end()) return it->second;
    if (std::strcmp(name, "IDLE_ACTION") == 0) return nullptr;
    it = table.find("DEFAULT_ACTION");
    return it == table.end() ? nullptr : it->second;
}

// Computed values live in a ring of buffers, so a pointer handed out stays valid for the
// next few dozen computed values (callers copy what they keep).
char* iupRingString(const std::string& text) {
    static std::string ring[64];
    static unsigned next = 0;
    std::string& slot = ring[next++ % 64];
    slot = text;
    return &slot[0];
}

bool iupEqualNoCase(const char* a, const char* b) {
    return a != nullptr && b != nullptr && g_ascii_strcasecmp(a, b) == 0;
}

bool iupIsYes(const char* value) {
    return iupEqualNoCase(value, "YES") || iupEqualNoCase(value, "ON") ||
           (value != nullptr && std::strcmp(value, "1") == 0);
}

extern "C" {

void IupSetAttribute(Ihandle* ih, const char* name, const char* value) {
    setAttribute(ih, name, value, false);
}

void IupStoreAttribute(Ihandle* ih, const char* name, const char* value) {
    setAttribute(ih, name, value, true);
}

// Each comma (or the end) closes one assignment. A later word before "=" replaces the name,
// a later word after it replaces the value, so unquoted "TITLE=Hello World" keeps "World";
// a name without "=value" removes the attribute.
Ihandle* IupSetAttributes(Ihandle* ih, const char* str) {
    if (str == nullptr) return ih;
    const char* p = str;
    std::string word;
    std::string name;
    std::string value;
    bool haveName = false;
    bool haveValue = false;
    bool afterEquals = false;
    for (;;) {
        Token t = nextToken(p, word);
        if (t == Token::End || t == Token::Comma) {
            if (haveName) IupStoreAttribute(ih, name.c_str(), haveValue ? value.c_str() : nullptr);
            if (t == Token::End) return ih;
            haveName = haveValue = afterEquals = false;
        } else if (t == Token::Equals) {
            afterEquals = true;
        } else if (!afterEquals) {
            name = word;
            haveName = true;
        } else {
            value = word;
            haveValue = true;
        }
    }
}

char* IupGetAttribute(Ihandle* ih, const char* name) {
    if (name == nullptr) return nullptr;
    if (ih == nullptr) {
        auto it = globalAttrs().find(name);
        return it == globalAttrs().end() ? nullptr : const_cast<char*>(it->second.value());
    }
    if (!iupIsAlive(ih)) return nullptr;
    std::string key(name);
    if (const char* computed = iupClassGet(ih, key)) return const_cast<char*>(computed);
    if (const char* own = iupTableGet(ih, key)) return const_cast<char*>(own);
    if (isInheritable(key)) {
        for (Ihandle* up = ih->parent; up != nullptr; up = up->parent) {
            if (const char* inherited = iupTableGet(up, key)) return const_cast<char*>(inherited);
        }
    }
    return const_cast<char*>(classDefault(ih, key));
}

Icallback IupSetFunction(const char* name, Icallback func) {
    if (name == nullptr) return nullptr;
    auto& table = functions();
    auto it = table.find(name);
    Icallback old = it == table.end() ? nullptr : it->second;
    if (func == nullptr) {
        if (it != table.end()) table.erase(it);
    } else {
        table[name] = func;
    }
    return old;
}

}  // extern "C"
