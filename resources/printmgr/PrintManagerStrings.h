/*
 * Keeps the print manager's messages as inline constexpr char arrays, so each has one definition
 * however many sources include the header. Whole messages carry numbered slots from %1 to %3. The
 * short lowercase texts have no slot and no final stop, such as FileReadOnly or the Why texts, and
 * read as clauses that fit a slot.
 */
#pragma once

// The print-manager library's string table: the messages it hands the
// program to show ("%1", "%2" are filled in).
namespace PrintManagerStrings {

inline constexpr char NoPrintDialog[] =
    "The print dialog cannot be shown by this program, so nothing was printed.";
// Filling %1 with out.pdf and %2 with FileReadOnly reads: The page could not be written to
// "out.pdf": the file is read-only
inline constexpr char FileNotWritten[] = "The page could not be written to \"%1\": %2";
inline constexpr char FileRefused[] =
    "The page is not written to \"%1\": %2. Choose another file or a printer.";
inline constexpr char FileReadOnly[] = "the file is read-only";
inline constexpr char PrinterFailed[] = "The page could not be printed on \"%1\": %2";
inline constexpr char LayoutLinesNotUnderstood[] =
    "These lines of the layout file \"%1\" were not understood; what they place is printed where the "
    "default layout puts it:\n%2";
inline constexpr char LayoutNotRead[] =
    "The layout file \"%1\" could not be read (%2); the page is printed with the default layout.";
inline constexpr char NotRegularFile[] = "it is not a regular file";
inline constexpr char IsLayoutFile[] = "it is the layout file";
inline constexpr char NotWrittenWhole[] = "it could not be written whole";
inline constexpr char CannotCreate[] = "the file cannot be created";
// Three blanks separate %1 from the parenthesis, so xyz and WhyUnknownObject give xyz   (there is
// no such object).
inline constexpr char LayoutLineWhy[] = "%1   (%2)";
inline constexpr char WhyRepeatedSection[] = "a second section [%1]: it is not read";
inline constexpr char WhyNotTheKeySection[] = "not the section [%1]: its lines are not read";
inline constexpr char WhyUnknownObject[] = "there is no such object";
inline constexpr char WhyControlCharacters[] = "control characters in the file name";
inline constexpr char WhyNoSuchFolder[] = "there is no such folder";
inline constexpr char LayoutMoreLines[] = "and %1 more";
// %2 and %3 sit on either side of x with mm after them, so 210 and 297 read 210 x 297 mm;
// LayoutReplaced uses the same slots.
inline constexpr char LayoutShrunk[] =
    "The layout in \"%1\" does not fit this page of %2 x %3 mm; it is printed shrunk to fit.";
inline constexpr char LayoutReplaced[] =
    "The layout in \"%1\" does not fit this page of %2 x %3 mm; the page is printed with its default layout.";
inline constexpr char LayoutTooLarge[] = "it is too large";

} // namespace PrintManagerStrings
