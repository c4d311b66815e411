// Reading the artwork a probe command is given: drawings through the program's importers.
#pragma once

#include "exchange/object_importer.h"
#include "foundation/strings/string_id.h"
#include "geometry/math/bounds.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CZM_TalvoObject;

/// The file's extension in lower case, with its dot (".svg").
std::string LowerExtension(const std::filesystem::path& path);

/// Loads the installed stone pictures once, as the program does at start-up, so that a project's
/// rhinestone fills find their stones by name.
void LoadInstalledStones();
/// Makes the program's list of line styles once, with the built-in patterns, as start-up does, so
/// that a project's dashed outlines find their pattern.
void LoadLineStyles();

/// The program's text of that id, filled with the arguments, from the installed string table.
std::string ProgramText(StringId id, std::initializer_list<std::string_view> arguments);

/// True for the pictures File > Import brings in: PNG, JPEG, TIFF, BMP and GIF.
bool IsPictureFile(const std::filesystem::path& path);

/// Imports a picture as File > Import does, measured at the picture's resolution: a PNG as its
/// print-and-cut pair (the picture and its traced outline), the others as picture objects. On
/// failure prints "probe COMMAND: why" on standard error, in the window's words, and answers null.
std::unique_ptr<CZM_TalvoObject> ImportPicture(const std::filesystem::path& path, std::string_view command);

/// True when an importer reads files of this extension.
bool IsImportedDrawing(const std::filesystem::path& path);

/// Imports a drawing (of a PDF, page `page`, counted from 1) into a new root group. On failure
/// prints "probe COMMAND: why" on standard error and answers null. With `pageBox`, an SVG file's
/// page (its size) is stored there, in the objects' coordinates; other files leave it empty.
std::unique_ptr<CZM_TalvoObject> ImportDrawing(const std::filesystem::path& path, std::string_view command,
                                               CZM_ImportFlags flags, int page = 1,
                                               std::optional<CZM_Bounds>* pageBox = nullptr);
