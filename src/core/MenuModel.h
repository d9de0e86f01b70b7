#pragma once
// A popup menu as data: the entries a node offers, which the GUI turns into
// a real menu. Choosing an entry calls its handler with the entry.

#include "core/Tools.h"

#include <QString>
#include <functional>
#include <vector>

namespace qy {

struct TMenuItem;
using TMenuClickHandler = std::function<void(const TMenuItem&)>;

struct TMenuItem
{
    QString caption;
    QString hint;
    int tag = 0;
    bool radioItem = false;
    bool checked = false;
    int imageIndex = -1;
    TMenuClickHandler onClick; // unset: the entry does nothing (a group)
    std::vector<TMenuItem> items;

    // Calls the handler when one is set.
    void Click() const
    {
        if (onClick)
            onClick(*this);
    }
};

// Fonts of a styled menu.
struct TMenuFont
{
    QString name;
    int height = 0;
    TColor colour = 0;
    bool ansiCharset = false; // else the default character set
};

struct TPopupMenuModel
{
    // The side bar with its caption.
    bool sideBarVisible = false;
    QString sideBarCaption;
    TColor sideBarBorderColour = 0;
    TColor sideBarGradientStart = 0;
    TColor sideBarGradientEnd = 0;
    int sideBarWidth = 0;
    TMenuFont sideBarFont;
    TMenuFont separatorFont;
    TMenuFont menuFont;
    bool hasImages = true;

    std::vector<TMenuItem> items;

    void Clear() { items.clear(); }
};

// The colour a styled menu's texts take: the system's window-text colour.
inline constexpr TColor kWindowTextColour = 0x80000008;

} // namespace qy
