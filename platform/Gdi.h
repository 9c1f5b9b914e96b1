// Fonts, device contexts and menus, as far as the program paints and builds menus.
#pragma once

#include <memory>
#include <vector>

#include "platform/Afx.h"
#include "platform/CString.h"

constexpr int FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

struct FontData;

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // A positive height is the character cell's height in pixels; a negative one the em height.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
    bool IsCreated() const;

    const FontData* Data() const { return m_data.get(); }
    FontData* Data() { return m_data.get(); }

private:
    std::unique_ptr<FontData> m_data;
};

struct PainterData;

// A device context: what a paint or control-colour handler draws with. Selecting a font into the context
// of a control makes the control paint its text in that font.
class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Returns the previously selected font (nullptr for the control's own).
    CFont* SelectObject(CFont* font);
    CFont* GetSelectedFont() const { return m_font; }

    // Drawing, when the context paints a window (CPaintDC).
    void DrawIcon(int x, int y, HICON icon);
    void FillSolidRect(const CRect& rect, unsigned rgb);
    // A one-pixel line, and text with its top left at (x, y), in colour `rgb`, in the window's font.
    void Line(int x1, int y1, int x2, int y2, unsigned rgb);
    void TextOut(int x, int y, LPCTSTR text, unsigned rgb);
    // The height of a line of text, and the width of `text`, in the window's font.
    int GetTextHeight() const;
    int GetTextWidth(LPCTSTR text) const;

protected:
    PainterData* m_painter = nullptr;

private:
    CFont* m_font = nullptr;
};

class CWnd;

// The context for painting a window from its paint handler.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
};

// The context for painting a custom area of a dialog (a template's Custom item), given to the dialog's
// draw handler while the area paints.
class CAreaDC : public CDC {
public:
    explicit CAreaDC(CWnd* area);
    ~CAreaDC() override;
};

int GetSystemMetrics(int index);
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;

class CMenu {
public:
    struct Item {
        UINT flags;
        UINT id;
        CString text;
    };

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};
