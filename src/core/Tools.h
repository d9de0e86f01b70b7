#pragma once
// Shared stateless tools: special folders, path macros, month texts, colour
// arithmetic and the series palette, adaptive number display, days of a
// month and folder searches.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qy {

// Colours are 32-bit values with red in the low byte (0x00BBGGRR).
using TColor = std::uint32_t;

QString GetUserProfileFolder();
QString GetMyDocumentsFolder();

// The program-folder macro and the documents macro that stored paths may carry.
inline const QString kProgramFolderMacro = QStringLiteral("$(QUILLABY)");
inline const QString kMyDocumentsMacro = QStringLiteral("$(MYDOCUMENTS)");

// Expands one macro of a stored path. The macros of `macros` (comma text) are
// searched in the unchanged path, case-sensitively; the last one of the list
// that occurs wins and its first occurrence is replaced by `base` followed by
// one backslash (a separator after the macro stays, so a doubled separator
// may result). Only when no such macro occurs, the first "$(MYDOCUMENTS)" is
// replaced, where it stands, by the documents folder followed by
// "/Quillaby/". Anything else is returned unchanged; nothing checks that the
// result exists. The result keeps the stored separators: use
// NativeFilePath before opening it.
QString GetAbsoluteFilePath(const QString& base, const QString& macros, const QString& path);

// Paths are stored as they were chosen: returns `path` unchanged.
QString GetRelativeFilePath(const QString& base, const QString& macros, const QString& path);

// A stored path ready to open on this system: Windows separators mapped to "/".
QString NativeFilePath(const QString& storedPath);

// "Jan".."Dec" and "J".."D" for month ((m - 1) mod 12) + 1; 0 gives December.
QString GetMonthAbbreviation(int month);
QString GetMonthInitial(int month);

TColor DarkenColor(TColor colour, double factor);
TColor BlendColors(TColor colour, TColor target, double factor);
TColor LightenColor(TColor colour, double factor);

// A font size in points for a screen of that many pixels per inch: one
// point less above 96, two less above 128, unchanged otherwise (the sizes
// of the custom-drawn trees and bars are chosen for 96).
int AdjustFontSizeForScreen(int size, double pixelsPerInch);

// Series colours 0..33 (cycling callers count 0..33); any other index is black.
TColor GetPaletteColor(int index);
inline constexpr int kPaletteSize = 34;

// A number for display with decimals chosen by its magnitude, trailing zeros
// removed: 0, 100.4 -> "100", 2.50 -> "2.5", 0.00001 -> "0.00001".
QString FormatNumberAdaptive(double value);

// Days of a month by the Gregorian calendar; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Counts the entries of `folder` matching `mask` (files and folders alike,
// "." and ".." excluded), and, when `recurse` is set, of every subfolder;
// appends their full paths to `list` when given. Symbolic links to folders
// are not followed. A missing folder gives 0.
int FindFilesRecursive(const QString& mask, const QString& folder, bool recurse, QStringList* list = nullptr);

// True when at least one entry matches `path`, whose last part may hold
// wildcards.
bool FileExistsBySearch(const QString& path);

// A file filter of pairs "caption|patterns|caption|patterns..." in the form of
// a file dialog: captions joined by ";;", each with its patterns in
// parentheses ("Soil templates (*.soil);;All Files (*.*)"); a caption that
// names no patterns gets them added.
QString FileDialogFilter(const QString& filter);

} // namespace qy
