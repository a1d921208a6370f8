/*
 * Holds every text the viewer shows as inline constexpr char arrays, grouped by the part of the
 * program that shows it: engine errors and progress notes, window and panel captions, hints,
 * screen-reader names, menus, settings files, time readouts, cursor dialogs and printing. Many are
 * pieces that are joined into one message: prefixes ending in a blank, suffixes beginning with a
 * blank or a colon, and separators. The file names and extensions here are texts too, and each
 * keeps its exact form, dot or no dot.
 */
#pragma once

// The viewer's string table: every text the viewer shows, exactly as the user
// sees it (blanks and spellings included).
namespace ViewerStrings {

// viewer engine
inline constexpr char OpenErrorSharingViolation[] = "File is used by another process";
// The open errors come in two forms: whole texts such as this one, and tails that follow
// OpenErrorPrefix.
inline constexpr char OpenErrorFileNotFound[] = "File does not exist";
inline constexpr char OpenErrorFileEmpty[] = "File is empty";
// Ends in a blank, while IsFolder, NotRegular and ReasonSeparator each begin with a colon and a
// blank.
inline constexpr char OpenErrorPrefix[] = "File error ";
inline constexpr char OpenErrorIsFolder[] = ": the name is a folder, not a data file";
inline constexpr char OpenErrorNotRegular[] = ": not a data file but a pipe, a device or a socket";
inline constexpr char OpenErrorReasonSeparator[] = ": ";
// The progress texts have no trailing blank; ProgressNotesOpen supplies the space before the
// parenthesis.
inline constexpr char ProgressCreatingIndex[] = "Creating index file";
inline constexpr char ProgressCreatingQuickView[] = "Creating Quick view";
inline constexpr char ProgressCreatingBufferView[] = "Creating Buffer view";
inline constexpr char ProgressCreatingNormalView[] = "Creating Normal view";
// The notes bracket a list. Creating index file, then " (", then a, then "; ", then b, then ")"
// reads Creating index file (a; b).
inline constexpr char ProgressNotesOpen[] = " (";
inline constexpr char ProgressNotesSeparator[] = "; ";
inline constexpr char ProgressNotesClose[] = ")";
// Ends in a colon and a blank, so a damage clause follows it directly.
inline constexpr char DamageNotePrefix[] = "data file damaged: ";
// Starts with a blank, so a count goes before it: 3 and this give 3 damaged parameter blocks
// skipped. The two texts after it are whole clauses.
inline constexpr char DamageSkippedBlocks[] = " damaged parameter blocks skipped";
inline constexpr char DamageEndsInsideBlock[] = "the file ends inside a parameter block";
inline constexpr char DamageOddSize[] = "the file ends with half a word";
// The tails that begin with a blank follow a file name, so a.idx and IndexNotSavedIsLink read
// a.idx is a symbolic link and stays as it is. IndexNotSavedTooLarge begins with it and stands
// alone.
inline constexpr char IndexNotSavedPrefix[] = "index kept in memory only: ";
inline constexpr char IndexNotSavedIsDataFile[] = " is the data file itself";
inline constexpr char IndexNotSavedTooLarge[] = "it would be larger than the data file";
inline constexpr char IndexNotSavedIsLink[] = " is a symbolic link and stays as it is";
inline constexpr char IndexNotSavedNotAnIndex[] = " is not an index file and stays as it is";
inline constexpr char IndexNotSavedCannotWrite[] = " cannot be written (read-only folder or file)";
// Writing, a name, then failed: and a reason read as writing a.idx failed: followed by the reason.
inline constexpr char IndexNotSavedWriteFailed[] = "writing ";
inline constexpr char IndexNotSavedWriteFailedAfter[] = " failed: ";

// main window, open panel, settings and main display
inline constexpr char MainCaption[] = "Norvak Roll mode viewer";
inline constexpr char CaptionBeforeFileName[] = "       ";  // seven blanks
// The panel captions keep one blank on each side; ZoomPanelCaption alone has none.
inline constexpr char ChannelsPanelCaption[] = " Display ";
inline constexpr char BufferingPanelCaption[] = " Progress ";
inline constexpr char OpenFilePanelCaption[] = " Load ";
inline constexpr char VoltagesPanelCaption[] = " Cursors ";
inline constexpr char SweepPanelCaption[] = " DSP/SMP ";
inline constexpr char ZoomPanelCaption[] = "Zoom";
inline constexpr char FileSizeLabelCaption[] = "Size:";
// The hints are short phrases without a final stop.
inline constexpr char BufferViewHint[] = "Screen shift in its buffer";
inline constexpr char QuickViewHint[] = "Screen buffer shift in file";
inline constexpr char SweepMinusHint[] = "Decreases waveform zoom";
inline constexpr char SweepPlusHint[] = "Increases waveform zoom";
inline constexpr char SweepOnOffHint[] = "Activates deactivates waveform zoom";
inline constexpr char SaveFileBrowseButtonHint[] = "Browse for data file";
inline constexpr char OpenButtonHint[] = "Opens selected file";
inline constexpr char ChannelButtonHint[] = "Activates/deactivates given channel";
inline constexpr char SweepSingleButtonHint[] = "Selects single sample display mode";
inline constexpr char SweepCalcButtonHint[] = "Selects agregated sample display mode";
inline constexpr char SweepAggregationHint[] = "Selects Max/Min/Avg agregation mode";
inline constexpr char OnOffVoltagesHint[] = "Activates/deactivates voltmeter cursors";
// what a screen reader reads for controls that would sound alike or not at
// all: the group's title, one hint for several buttons, a bare voltage
inline constexpr char NameFileEdit[] = "Data file";
// One name per channel button, because the buttons share the single ChannelButtonHint.
inline constexpr char NameChannelButtonA[] = "Channel A";
inline constexpr char NameChannelButtonB[] = "Channel B";
inline constexpr char NameChannelButtonC[] = "Channel C";
inline constexpr char NameChannelButtonD[] = "Channel D";
// Each name puts the button's short caption before its meaning, separated by a colon and a blank.
inline constexpr char NameSweepMaximum[] = "Max: display maximums";
inline constexpr char NameSweepMinimum[] = "Min: display minimums";
inline constexpr char NameSweepAverage[] = "Avg: display averages";
// Each channel has a difference and two cursor names, and the A and B sets differ only in the
// final letter.
inline constexpr char NameVoltageDifferenceA[] = "Voltage difference channel A";
inline constexpr char NameVoltageCursor1A[] = "Cursor 1 voltage channel A";
inline constexpr char NameVoltageCursor2A[] = "Cursor 2 voltage channel A";
inline constexpr char NameVoltageDifferenceB[] = "Voltage difference channel B";
inline constexpr char NameVoltageCursor1B[] = "Cursor 1 voltage channel B";
inline constexpr char NameVoltageCursor2B[] = "Cursor 2 voltage channel B";
// Unlike the recorder's menu texts, these carry no & mnemonic.
inline constexpr char MenuFile[] = "File";
inline constexpr char MenuPrint[] = "Print";
inline constexpr char MenuExit[] = "Exit";
inline constexpr char MenuSettings[] = "Settings";
inline constexpr char MenuColorSettings[] = "Color settings";
inline constexpr char MenuShowGrid[] = "Show grid";
inline constexpr char MenuHelp[] = "Help";
inline constexpr char MenuIndex[] = "Index";
inline constexpr char MenuNorvakWeb[] = "Norvak web";
inline constexpr char MenuSupport[] = "Support";
inline constexpr char MenuAbout[] = "About";
inline constexpr char ExitQuestion[] = "Exit program?";
inline constexpr char ProgressReady[] = "Ready";
inline constexpr char OpenDialogCaption[] = "Open";
// The same filter text as the recorder's DataFileFilter, kept in its own array.
inline constexpr char OpenDialogFilter[] = "Roll mode files (*.rmd)";
// OpenDialogSuffix holds rmd without a dot and DataFileExtension holds .rmd with one. Joining
// sdata to the dotted form gives sdata.rmd.
inline constexpr char OpenDialogSuffix[] = "rmd";
inline constexpr char DataFileExtension[] = ".rmd";
// The same text as OpenErrorFileNotFound in a separate array; TypedNameLookedFor ends in a colon
// with no blank.
inline constexpr char TypedNameNotFound[] = "File does not exist";
inline constexpr char TypedNameLookedFor[] = "Looked for:";
// Bare file names with no folder part.
inline constexpr char SettingsFileName[] = "Preview.ini";
inline constexpr char UserSettingsFileName[] = "PreviewSettings.dat";
inline constexpr char ProposedDataFileName[] = "sdata.rmd";
// File, a name and is missing read File a.ini is missing, without the stop that the recorder's
// version has.
inline constexpr char SettingsFileMissingBefore[] = "File ";
inline constexpr char SettingsFileMissingAfter[] = " is missing";
inline constexpr char SettingsCannotCreate[] = "Cannot create file ";
inline constexpr char SettingsWriteFailed[] = "Write to file failed";
inline constexpr char SettingsReadError[] = "Error reading file";
// after "File " and the name of a settings file over the bound of 8 MiB
inline constexpr char SettingsFileTooLargeAfter[] =
    " is larger than 8 MB: settings are read from its first 8 MB only and never saved over it";

// view bars, time bar, zoom, channel and display-mode panels
inline constexpr char TimePerDivisionPrefix[] = "tdiv = ";
// CrossesTimeOff is a whole text, while the prefix form takes a time after its blank.
inline constexpr char CrossesTimePrefix[] = "t = ";
inline constexpr char CrossesTimeOff[] = "t = N/A";
// These equal HintTime and HintTimeDifference below but are separate arrays.
inline constexpr char CursorHintTimePrefix[] = "t: ";
inline constexpr char CursorHintDeltaPrefix[] = "dt: ";
inline constexpr char InexactTimeMark[] = "!";
// Follows a zoom factor, so 4 reads 4:1.
inline constexpr char ZoomCaptionSuffix[] = ":1";

// cursors, pop-up menus, voltage-cursor panel, cursor dialog, cursor-times window
inline constexpr char NameTimesGrid[] = "Times between the cursors";
inline constexpr char CursorDialogCaption[] = "Cursor properties";
inline constexpr char CursorTypeLabel[] = "Cursor type";
inline constexpr char CursorColorLabel[] = "Cursor color";
inline constexpr char CancelButton[] = "Cancel";
inline constexpr char CursorNameLabel[] = "Cursor name";
inline constexpr char UserTimeLabel[] = "Time";
// The three cursor type names.
inline constexpr char CursorTypeWaveform[] = "Waveform";
inline constexpr char CursorTypeScreen[] = "Screen";
inline constexpr char CursorTypeTimeSynchro[] = "Time Synchro";
inline constexpr char TimeRelationsCaption[] = "Time relations";
inline constexpr char ExportToClipboard[] = "Export to clipoboard";
inline constexpr char TimesExported[] = "Times exported to clipboard";
inline constexpr char EditCursor[] = "Edit cursor";
inline constexpr char DeleteSelectedCursor[] = "Delete selected cursor";
inline constexpr char AddWaveformCursor[] = "Add waveform cursor";
inline constexpr char SetTimeSynchro[] = "Set time synchro";
inline constexpr char DeleteLastCursor[] = "Delete last cursor";
inline constexpr char DeleteAllCursors[] = "Delete all cursors";
inline constexpr char DisplayTimes[] = "Display times";
inline constexpr char BringCursor[] = "Bring cursor";
inline constexpr char DeleteTimeSynchro[] = "Delete time synchro";
// A whole message without a final stop, like TimeSynchroAlreadySet.
inline constexpr char MaximumCursorsReached[] = "Maximum cursors count reached";
// The same text as CursorHintTimePrefix in its own array.
inline constexpr char HintTime[] = "t: ";
inline constexpr char HintTimeDifference[] = "dt: ";
inline constexpr char TimeSynchroAlreadySet[] = "Time synchro is already set";
// One word with no blank, unlike the dialog label Time Synchro.
inline constexpr char TimeSynchroCursorName[] = "TimeSynchro";
inline constexpr char CursorNamePrefix[] = "C";  // default names C1 to C10
inline constexpr char FreeCursorSlot[] = "-";    // a slot without a cursor: its name and its times

// printing
inline constexpr char PrintLibraryMissing[] = "Print manager library is missing";

} // namespace ViewerStrings
