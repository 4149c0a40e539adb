// CDlg_ShadowRight: the shadow along the right edge of the main window.
#pragma once

#include "gui/CDlg_Shadow.h"

class CDlg_ShadowRight : public CDlg_Shadow
{
    Q_OBJECT

public:
    // Follows `window` at once; the shadow is deleted with it.
    explicit CDlg_ShadowRight(QWidget* window);
    ~CDlg_ShadowRight() override;
};
