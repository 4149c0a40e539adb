// CDlg_ShadowLeft: the shadow along the left edge of the main window.
#pragma once

#include "gui/CDlg_Shadow.h"

class CDlg_ShadowLeft : public CDlg_Shadow
{
    Q_OBJECT

public:
    // Follows `window` at once; the shadow is deleted with it.
    explicit CDlg_ShadowLeft(QWidget* window);
    ~CDlg_ShadowLeft() override;
};
