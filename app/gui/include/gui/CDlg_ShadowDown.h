// CDlg_ShadowDown: the shadow along the bottom edge of the main window.
#pragma once

#include "gui/CDlg_Shadow.h"

class CDlg_ShadowDown : public CDlg_Shadow
{
    Q_OBJECT

public:
    // Follows `window` at once; the shadow is deleted with it.
    explicit CDlg_ShadowDown(QWidget* window);
    ~CDlg_ShadowDown() override;
};
