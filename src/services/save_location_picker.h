#pragma once

// Asks the user where to save a file: the platform's save dialog in the
// program, a fixed answer in tests.

#include <QString>

#include <functional>

class SaveLocationPicker
{
public:
    // A local file path, or an empty text when the user cancelled.
    using Done = std::function<void(const QString &path)>;

    virtual ~SaveLocationPicker();

    // suggestedName is the file name the dialog offers. done runs once, later
    // or at once; a picker asked again before it answered cancels the first ask.
    virtual void chooseSaveLocation(const QString &suggestedName, Done done) = 0;
};
