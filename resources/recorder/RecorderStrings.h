/*
 * Holds every text the recorder shows as inline constexpr char arrays, grouped by the part of the
 * program that shows it: engine messages, captions and menus, hints, screen-reader names, panel
 * captions, and settings and demo-dialog texts. Being inline, each array has one definition
 * however many sources include the header, and its size counts the closing null. Several texts are
 * pieces to be joined, so their leading or trailing blanks belong to the text. Others end in a
 * question such as Retry? or Continue?.
 */
#pragma once

// The recorder's string table: every text the recorder shows, exactly as the
// user sees it (blanks and spellings included).
namespace RecorderStrings {

// recorder engine
inline constexpr char DriverNotPresent[] = "Driver QuorvRMDrv.Dll not present. Continue?";
// Unlike the other device messages, this one has no final stop and asks nothing.
inline constexpr char UlmexNotInstalled[] = "The ulmex drivers are not installed";
inline constexpr char UsbFunctionMissing[] = "USB driver is missing some function. Please install newest USB driver";
inline constexpr char BrokenCalibration[] = "Broken calibration data. Please contact the manufacturer.";
// The three Retry? texts end in a question, while BrokenCalibration and UsbFunctionMissing only
// inform.
inline constexpr char DeviceNotPresentRetry[] = "Device not present. Retry?";
inline constexpr char DeviceNotPoweredRetry[] =
    "Device is present, but not powered. Please power the device to start the application. Retry?";
inline constexpr char DeviceInitFailedRetry[] = "Device initialization failed. Retry?";
inline constexpr char SerialNotAvailable[] = "N/A";
// The trailing blank is the only separator, so joining data.rmd gives Cannot create file data.rmd,
// with no final stop.
inline constexpr char CannotCreateFile[] = "Cannot create file ";  // followed by the file name
// after the name of a data file that does not begin as a recording
inline constexpr char NotARecording[] = " is not a recording of this program and is left as it is.";
// Unlike CannotCreateFile, this is a whole sentence with a stop and takes no name.
inline constexpr char WriteToFileFailed[] = "Write to file failed.";
inline constexpr char MeasurementEndedDeviceLost[] = "The device was lost: the measurement has ended.";
// The blanks are part of the text. The four probe texts hold 7, 6, 5 and 6 characters, so trimming
// or padding them elsewhere changes how they line up.
inline constexpr char Probe1[] = "    1:1";
inline constexpr char Probe10[] = "  1:10";
inline constexpr char Probe100[] = "1:100";
inline constexpr char Probe1000[] = "1:1000";

// main window, start-up and splash
inline constexpr char InstanceName[] = "Norvak_Pelk_SW";
// A plain statement without a stop; it names no program.
inline constexpr char DeviceInUse[] = "Device in use by another application";
inline constexpr char SplashCaption[] = "Tarsel series scope";
inline constexpr char SplashEnvironment[] = "Application environment initialization";
inline constexpr char SplashDevice[] = "Device initialization";
inline constexpr char MainCaptionInitial[] = "Roll Mode";
// The six blanks after the arrow part belong to the caption.
inline constexpr char MainCaptionDemo[] = "<-RUNNING IN DEMO MODE->      RadaDazi KestoX";
// Ends without a blank or digit, so anything shown after it must bring its own separator.
inline constexpr char MainCaptionModel[] = "RadaDazi Kesto";
// The viewer keeps an identical Exit program? text in its own array, so changing one leaves the
// other as it is.
inline constexpr char ExitQuestion[] = "Exit program?";
inline constexpr char RestoreDefaultsQuestion[] = "Current settings will be lost. Continue?";
// A relative path that starts with ./ and has no file extension.
inline constexpr char ViewerProgram[] = "./PreviewVornRM";
// Also relative, with a forward slash as the separator.
inline constexpr char HelpPage[] = "Help/help.htm";
// In the menu texts an & marks the next letter as the keyboard mnemonic and is not shown, so &File
// shows File with F as its access key; a literal ampersand would need &&.
inline constexpr char MenuFile[] = "&File";
inline constexpr char MenuViewer[] = "Viewer";
// Here the mnemonic is x, not E.
inline constexpr char MenuExit[] = "E&xit";
// Only File, Exit, Settings and Help carry a mnemonic; the other menu texts have none.
inline constexpr char MenuSettings[] = "&Settings";
inline constexpr char MenuRestoreDefaults[] = "Restore defaults";
inline constexpr char MenuLoadSaved[] = "Load saved";
inline constexpr char MenuSaveSettings[] = "Save settings";
inline constexpr char MenuDemoSetup[] = "Demo setup";
inline constexpr char MenuColorSetup[] = "Color setup";
inline constexpr char MenuToolTipHelp[] = "Tool tip help";
inline constexpr char MenuHighPriority[] = "High priority";
inline constexpr char MenuHelp[] = "&Help";
inline constexpr char MenuIndex[] = "Index";
inline constexpr char MenuNorvakWeb[] = "Norvak web";
inline constexpr char MenuSupport[] = "Support";
inline constexpr char MenuAbout[] = "About";
// TextLength and HintRecordLength hold the same Length: text in separate arrays, so editing one
// leaves the other unchanged.
inline constexpr char TextLength[] = "Length:";
// The two trailing blanks belong to the button text.
inline constexpr char TextDisplayButton[] = "Display  ";
inline constexpr char TextDisplayOff[] = "Display off";
inline constexpr char TextFileSize[] = "Size:";
inline constexpr char TextVertical[] = "Vertical";
// The Hint texts are short phrases with no final stop, and each A and B pair differs only in the
// channel letter.
inline constexpr char HintChannelButtonA[] = "Activate/deactivate channel A";
inline constexpr char HintChannelButtonB[] = "Activate/deactivate channel B";
inline constexpr char HintBeamButton[] = "Beam finder";
inline constexpr char HintLineButton[] = "Line mode";
inline constexpr char HintRewButton[] = "Display like cardiogram";
inline constexpr char HintRollButton[] = "Display rolling waveform";
inline constexpr char HintACDCButtonA[] = "AC/DC switch channel A";
inline constexpr char HintACDCButtonB[] = "AC/DC switch channel B";
inline constexpr char HintProbeButtonA[] = "Probe type channel A";
inline constexpr char HintProbeButtonB[] = "Probe type channel B";
inline constexpr char HintSweepMinimum[] = "Display minimums";
inline constexpr char HintSweepMaximum[] = "Display maximums";
inline constexpr char HintSweepAverage[] = "Display averages";
inline constexpr char HintSlideUpButtonA[] = "Shift up trace A";
inline constexpr char HintSlideUpButtonB[] = "Shift up trace B";
inline constexpr char HintSlideDownButtonA[] = "Shift down trace A";
inline constexpr char HintSlideDownButtonB[] = "Shift down trace B";
inline constexpr char HintDensityDownButtonA[] = "Decrease channel A deflection factor";
inline constexpr char HintDensityDownButtonB[] = "Decrease channel B deflection factor";
inline constexpr char HintDensityUpButtonA[] = "Increase channel A deflection factor";
inline constexpr char HintDensityUpButtonB[] = "Increase channel B deflection factor";
inline constexpr char HintSaveFileBrowseButton[] = "Browse for data file";
inline constexpr char HintGridBrightness[] = "Adjust grid brightness";
inline constexpr char HintGridButton[] = "Grid On/Off";
inline constexpr char HintSmpScrollBar[] = "Set sampling rate";
inline constexpr char HintDSPScrollBar[] = "Set display rate";
inline constexpr char HintGNDButtonA[] = "Ground channel A";
inline constexpr char HintGNDButtonB[] = "Ground channel B";
inline constexpr char HintTriggerAButton[] = "Trigger source channel A";
inline constexpr char HintTriggerBButton[] = "Trigger source channel B";
inline constexpr char HintTriggerUnderOver[] = "Under/Over select";
inline constexpr char HintTriggerThreshold[] = "Trigger threshold";
inline constexpr char HintStartRecord[] = "Start measurement";
inline constexpr char HintStopRecord[] = "Stop measurement";
inline constexpr char HintRecordTriggered[] = "Mode triggered";
inline constexpr char HintRecordFree[] = "Mode free";
inline constexpr char HintRecordDefined[] = "Mode defined length";
inline constexpr char HintRecordContinuous[] = "Mode continuos";
inline constexpr char HintRecordLength[] = "Length:";
inline constexpr char HintSweepCalc[] = "Calculate max/min/avg";
inline constexpr char HintSweepSingle[] = "Display real sample value";
inline constexpr char HintSaveRecordLength[] = "Size of measurement record on disk";
inline constexpr char HintSaveButton[] = "Activate/Deactivate measurement saving";
inline constexpr char HintDisplayButton[] = "Activate/Deactivate measurement displaying";
inline constexpr char HintClearScreen[] = "Clear screen";

// what a screen reader reads for controls that show no text of their own
inline constexpr char NameSaveFileEdit[] = "Data file";
// These names stand in for text the control does not show. Each A and B pair differs only in its
// final letter, so a screen reader can tell them apart.
inline constexpr char NameVerticalSlideA[] = "Position of trace A";
inline constexpr char NameVerticalSlideB[] = "Position of trace B";
inline constexpr char NameTriggerLevelA[] = "Trigger threshold channel A";
inline constexpr char NameTriggerLevelB[] = "Trigger threshold channel B";
inline constexpr char NameArmLevelA[] = "Arm threshold channel A";
inline constexpr char NameArmLevelB[] = "Arm threshold channel B";
// Each lamp has three names, one per state: stopped, waiting and a satisfied state, which reads
// triggered for the trigger lamp and armed for the arm lamp.
inline constexpr char NameTriggerLampStopped[] = "Trigger: stopped";
inline constexpr char NameTriggerLampWaiting[] = "Trigger: waiting";
inline constexpr char NameTriggerLampSatisfied[] = "Trigger: triggered";
inline constexpr char NameArmLampStopped[] = "Arm: stopped";
inline constexpr char NameArmLampWaiting[] = "Arm: waiting";
inline constexpr char NameArmLampSatisfied[] = "Arm: armed";

// what a screen reader reads for controls whose painted caption repeats in the
// window, followed by the state the caption or the down state shows
inline constexpr char NameProbeA[] = "Probe channel A";
// None of these names ends in a blank or punctuation, so joining one straight to a state such as
// AC or above would run the words together.
inline constexpr char NameProbeB[] = "Probe channel B";
inline constexpr char NameCouplingA[] = "Coupling channel A";
inline constexpr char NameCouplingB[] = "Coupling channel B";
inline constexpr char NameTriggerSourceA[] = "Trigger source A";
inline constexpr char NameTriggerSourceB[] = "Trigger source B";
// Trigger A and Arm A differ from the source names only by the missing word source.
inline constexpr char NameTriggerUnderOverA[] = "Trigger A";
inline constexpr char NameTriggerUnderOverB[] = "Trigger B";
inline constexpr char NameTriggerRelation[] = "Trigger relation";
inline constexpr char NameArmSourceA[] = "Arm source A";
inline constexpr char NameArmSourceB[] = "Arm source B";
// The arm has a third source, external, which the trigger names lack.
inline constexpr char NameArmSourceExternal[] = "Arm source external";
inline constexpr char NameArmUnderOverA[] = "Arm A";
inline constexpr char NameArmUnderOverB[] = "Arm B";
inline constexpr char NameArmUnderOverExternal[] = "Arm external";
// The names stay consistent across sets: under pairs with below, low, < and 0, and over pairs with
// above, high, > and 1.
inline constexpr char NameLevelOver[] = "above";
inline constexpr char NameLevelUnder[] = "below";
inline constexpr char NameExternalOver[] = "high";
inline constexpr char NameExternalUnder[] = "low";
// what a screen reader reads before the value a reading shows
inline constexpr char NameVoltageA[] = "Voltage channel A";
// Like the other reading names, these end without a separator before the value.
inline constexpr char NameVoltageB[] = "Voltage channel B";
inline constexpr char NameDeflectionA[] = "Deflection channel A";
inline constexpr char NameDeflectionB[] = "Deflection channel B";
inline constexpr char NameTriggerLevelReadingA[] = "Trigger level channel A";
inline constexpr char NameTriggerLevelReadingB[] = "Trigger level channel B";

// display, sweep, time-base and vertical position panels

// coupling, range, information, channel, trigger, arm, file and record panels
inline constexpr char CouplingDC[] = "DC";
// Panel captions are bare words or symbols: < and > for the level relation, and 0 and 1 for the
// external arm level.
inline constexpr char CouplingAC[] = "AC";
inline constexpr char LevelUnder[] = "<";
inline constexpr char LevelOver[] = ">";
inline constexpr char ExternalArmUnder[] = "0";
inline constexpr char ExternalArmOver[] = "1";
// The two relation captions are upper case, matching the coupling captions DC and AC.
inline constexpr char TriggerRelationAnd[] = "AND";
inline constexpr char TriggerRelationOr[] = "OR";
// In Qt file-dialog filter syntax the part in parentheses, here *.rmd, is the pattern that is
// matched; the words before it are only shown.
inline constexpr char DataFileFilter[] = "Roll mode files (*.rmd)";
// Holds the extension without a dot, while the viewer's DataFileExtension holds .rmd with the dot.
// Code that joins either to a base name must match the form it holds.
inline constexpr char DataFileExtension[] = "rmd";
inline constexpr char ClearFileQuestion[] = "Clear the file?";
inline constexpr char ArmTriggerConflict[] = "Arm and Trigger settings conflict.";

// settings component and demo setup dialog
inline constexpr char SettingsFilePrefix[] = "File ";
// With SettingsFilePrefix it brackets a name: File + a.ini + this gives File a.ini is missing.
// with one blank on each side and the stop at the end.
inline constexpr char SettingsFileMissingSuffix[] = " is missing.";
// A whole sentence that takes no file name.
inline constexpr char SettingsErrorReading[] = "Error reading file.";
// after "File " and the name of a settings file over the bound of 8 MiB
inline constexpr char SettingsFileTooLargeSuffix[] =
    " is larger than 8 MB: settings are read from its first 8 MB only and never saved over it.";
// Repeats the text of MenuDemoSetup in a separate array.
inline constexpr char DemoSetupCaption[] = "Demo setup";
// Each field label has a matching Hint. A label and a channel text joined with a blank name a
// field, as Amplitude and Channel A do.
inline constexpr char DemoAmplitude[] = "Amplitude";
inline constexpr char DemoAmplitudeHint[] = "Set the demo waveform amplitude";
inline constexpr char DemoPeriod[] = "Period";
inline constexpr char DemoPeriodHint[] = "Set the demo waveform period";
inline constexpr char DemoNoise[] = "Noise";
inline constexpr char DemoNoiseHint[] = "Set the demo waveform noise";
inline constexpr char DemoChannelA[] = "Channel A";
inline constexpr char DemoChannelB[] = "Channel B";
// The unit texts are shown exactly as written.
inline constexpr char DemoMillivolts[] = "mV";
inline constexpr char DemoMilliseconds[] = "mS";
// The dialog's own button texts; the viewer keeps a separate Cancel text for its cursor dialog.
inline constexpr char DemoOK[] = "OK";
inline constexpr char DemoCancel[] = "Cancel";
// %1 the field ("Amplitude Channel A"), %2 and %3 its bounds, %4 its unit
inline constexpr char DemoValueOutOfRange[] = "%1: please enter a number from %2 to %3 %4.";

} // namespace RecorderStrings
