#pragma once

#include <QDialog>

// The offer of a newer program version from the update folder: a fixed-size dialog without
// title-bar buttons, "&Ja" (default) and "&Nein" (also Escape). Accepted means Yes.
class UpdateTipDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpdateTipDialog(QWidget *parent = nullptr);

    // Shows the dialog modally; true for "Ja".
    static bool ask(QWidget *parent);
};
