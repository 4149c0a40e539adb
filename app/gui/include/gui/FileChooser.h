// FileChooser: the file and folder pickers the main window opens. The window uses the
// system's dialogs (QtFileChooser); tests give scripted answers.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class FileChooser
{
public:
    virtual ~FileChooser() = default;

    // The PDF files the user picked, in the order the dialog gives them; empty when the
    // dialog was cancelled.
    virtual QStringList choosePdfFiles(QWidget* parent) = 0;
    // The folder the user picked, starting in `startFolder`; empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title,
                                 const QString& startFolder) = 0;
};
