// The caller record: everything the door knows about the caller and the
// session, one instance for the whole run (`Caller`), read and written by
// field name from every module. Texts are code page 437 byte strings; numbers
// keep the widths the drop files and the door's arithmetic rely on. Flags hold
// -1 for on and 0 for off unless the comment says 1/0.
#pragma once

#include <cstdint>
#include <string>

struct CallerRecord {
  int16_t UserInfoValue11 = 0;  // 16-bit: USERINFO.DAT line 11, kept for write-back
  std::string AliasName;  // text: the caller's alias (handle)
  int32_t DownloadBytesAllowed = 0;  // 32-bit: download allowance in bytes (the PCBOARD.SYS kilobytes-allowed field times 1024)
  std::string CallInfoLine32;  // text: CALLINFO.BBS line 32, kept for write-back
  std::string SfdoorsLine10;  // text: SFDOORS.DAT line 10 ("TRUE"/"FALSE" ANSI answer), kept for write-back
  std::string DoorSysLine39;  // text: DOOR.SYS line 39 (also USERINFO.DAT line 4), kept for write-back
  int16_t UserInfoValue13 = 0;  // 16-bit: USERINFO.DAT line 13, kept for write-back
  std::string BaudText;  // text: the caller's connect speed as text, for example "2400"; the exact text "LOCAL" marks a local session (no serial line)
  std::string PortSpeed;  // text: the speed between computer and modem (locked port speed) as text; "LOCAL" in a local log-on
  std::string BaudRateLine;  // text: DORINFOx.DEF line 5 (speed and line settings) as read, kept for write-back
  int16_t DefaultColor = 0;  // 16-bit: DOOR.SYS line 41
  std::string SfdoorsLine9;  // text: SFDOORS.DAT line 9, kept for write-back
  std::string BbsName;  // text: the BBS name from line 2 of the configuration file; "Local" in a local log-on
  std::string SystemName;  // text: the BBS name as the drop file gives it
  std::string BirthDate;  // text: the caller's birth date as the drop file writes it
  int16_t AlarmToggle = 0;  // flag -1/0: caller alarm on
  std::string NodeChatStatus;  // text, 1 character: PCBOARD.SYS byte 12, kept for write-back
  std::string City;  // text: the caller's city (where the caller calls from)
  std::string UserInfoLine9;  // text: USERINFO.DAT line 9, kept for write-back
  int16_t ComPort = 0;  // 16-bit: serial port number 1 to 15; 0 when the drop file names no usable port (local session)
  std::string ConferencesRegistered;  // text: DOOR.SYS line 23 / CALLINFO.BBS line 12
  std::string CallInfoLine28;  // text: CALLINFO.BBS line 28 (the word "LOCAL" there marks a local session), kept for write-back
  int32_t MaxDailyDownloadK = 0;  // 32-bit: most kilobytes the caller may download per day
  int32_t DailyDownloadBytes = 0;  // 32-bit: bytes downloaded today (USERS.SYS)
  std::string CallInfoLine27;  // text: CALLINFO.BBS line 27 (also USERINFO.DAT line 3), kept for write-back
  int16_t UserDeleteFlag = 0;  // 16-bit: the USERS.SYS delete-flag byte (0 to 255), kept for write-back
  int16_t LocalScreenOn = 0;  // flag -1/0: the local screen shows the session and the sysop status line
  int32_t SfdoorsValue25 = 0;  // 32-bit: SFDOORS.DAT line 25, kept for write-back
  int32_t DownloadsToday = 0;  // 32-bit: files downloaded today
  int32_t UserInfoValue17 = 0;  // 32-bit: USERINFO.DAT line 17, kept for write-back
  int32_t UserInfoValue18 = 0;  // 32-bit: USERINFO.DAT line 18, kept for write-back
  std::string UserInfoLine16;  // text: USERINFO.DAT line 16, kept for write-back
  std::string CallInfoLine36;  // text: CALLINFO.BBS line 36 (also USERINFO.DAT line 14), kept for write-back
  int16_t DoorsOpened = 0;  // 16-bit: DOOR.SYS line 51
  std::string ExtraLine;  // text: the optional last line of DORINFOx.DEF (line 13) or SFDOORS.DAT (line 33); written back only when not empty
  int32_t TotalDownloads = 0;  // 32-bit: number of files the caller has downloaded
  int16_t ErrorCorrected = 0;  // 16-bit flag: the modem connection is error-correcting; nonzero means yes. DOOR.SYS, the PCBoard files, SFDOORS.DAT and USERINFO.DAT set 1, CALLINFO.BBS and TRIBBS.SYS set -1
  std::string CallInfoLine10;  // text: CALLINFO.BBS line 10 (also USERINFO.DAT line 7), kept for write-back
  std::string EventTime;  // text: DOOR.SYS line 37
  std::string ConferenceExited;  // text: the conference from which the caller opened the door
  std::string ExpertMode;  // text: "Y" or "N": the caller uses expert (short) menus
  std::string ExpirationDate;  // text: the caller's subscription expiry date, in the form of the drop file it came from
  int32_t SfdoorsValue16 = 0;  // 32-bit: SFDOORS.DAT line 16, kept for write-back
  std::string FirstName;  // text: the caller's first name
  int16_t FossilMode = 0;  // 16-bit flag 1/0: the serial line is driven through a FOSSIL driver
  std::string SfdoorsLine18;  // text: SFDOORS.DAT line 18, kept for write-back
  int16_t AnsiOn = 0;  // flag -1/0: the caller's terminal understands ANSI cursor and colour sequences
  std::string HomePhone;  // text: the caller's home (voice) telephone number
  int16_t IrqNumber = 0;  // 16-bit: interrupt line of the serial port from the command line or the environment
  std::string LanguageExt;  // text, up to 4 characters: PCBOARD.SYS language extension, kept for write-back
  int16_t LastConference = 0;  // 16-bit: USERS.SYS last conference (also USERINFO.DAT line 10), kept for write-back
  std::string SfdoorsLine23;  // text: SFDOORS.DAT line 23, kept for write-back
  std::string SfdoorsLine22;  // text: SFDOORS.DAT line 22, kept for write-back
  std::string CallInfoLine24;  // text: CALLINFO.BBS line 24, kept for write-back
  std::string LastDateOn;  // text: the date of the caller's previous call as text: mm-dd-yy from the readers, "01-01-80" where the drop file has no such date, today's date for SFDOORS.DAT; gives a local log-on today's date
  std::string CallInfoLine18;  // text: CALLINFO.BBS line 18 as read, kept for write-back
  std::string LastNewFilesDate;  // text: date of the caller's last scan for new files
  int32_t SecurityLevel = 0;  // 32-bit: the caller's security level
  int16_t LocalOnly = 0;  // 16-bit flag 1/0: 1 = local session: no serial line is used
  std::string LogonTime;  // text: time of day the caller logged on to the BBS, hh:mm (SFDOORS.DAT gives h:m without leading zeros)
  int16_t LogonMinute = 0;  // 16-bit: minute of the day of the log-on: hours times 60 plus minutes of `LogonTime`, or of the clock when the drop file has no log-on time
  int32_t LogonSeconds = 0;  // 32-bit: SFDOORS.DAT line 15: seconds after midnight of the log-on, kept for write-back
  std::string CallInfoLine11;  // text: CALLINFO.BBS line 11 (also USERINFO.DAT line 6), kept for write-back
  std::string SfdoorsLine20;  // text: SFDOORS.DAT line 20, kept for write-back
  int16_t MaxDailyFiles = 0;  // 16-bit: DOOR.SYS line 46
  int16_t TimeCredits = 0;  // 16-bit: DOOR.SYS line 42
  std::string CallInfoLine33;  // text: CALLINFO.BBS line 33 ("MNP" there means an error-correcting connection), kept for write-back
  int16_t ColourOn = 0;  // flag -1/0: the caller sees colour
  int16_t MessagesLeft = 0;  // 16-bit: number of messages the caller has left
  int16_t MessagesRead = 0;  // 16-bit: number of messages the caller has read (USERS.SYS)
  std::string UserName;  // text: the caller's full name; "SysOp" in a local log-on
  std::string DoorSysLine40;  // text: DOOR.SYS line 40 (also DORINFOx.DEF line 6), kept for write-back
  int16_t NodeNumber = 0;  // 16-bit: the BBS node (line) number the caller is on
  std::string SfdoorsLine19;  // text: SFDOORS.DAT line 19, kept for write-back
  int16_t PageToggle = 0;  // flag -1/0: page bell on
  int16_t PageLength = 0;  // 16-bit: lines per screen page of the caller
  std::string ConfigPath;  // text: path of the configuration file (first word of the command line)
  int16_t DataBits = 0;  // 16-bit: DOOR.SYS line 3 (data bits or parity setting)
  std::string Password;  // text: the caller's password
  std::string GenDirPath;  // text: DOOR.SYS line 34
  std::string MainDirPath;  // text: DOOR.SYS line 33
  int16_t UsersSysVersion = 0;  // 16-bit: version number from the USERS.SYS header; chooses the USERS.SYS record layout on write-back
  int16_t PrinterToggle = 0;  // flag -1/0: printer (log to printer) on
  std::string ProgramTitle;  // text: the program's display title " REVA "
  std::string Protocol;  // text: the caller's default file-transfer protocol letter or name
  std::string InputResult;  // text: result of the last input call
  std::string TerminalReply;  // text: the bytes the terminal sent back to the terminal detection
  std::string TribbsLine15;  // text: TRIBBS.SYS line 15, kept for write-back
  std::string UserInfoLine12;  // text: USERINFO.DAT line 12, kept for write-back
  int32_t SfdoorsValue8 = 0;  // 32-bit: SFDOORS.DAT line 8, kept for write-back
  std::string DropFilePath;  // text: full path and name of the drop file (line 1 of the configuration file after variable expansion)
  std::string SysopFirstName;  // text: the sysop's first name (configuration line 3)
  std::string SysopNextAction;  // text, at most 1 character: PCBoard sysop flag: empty or " " for none, "N" log the next caller on, "X" leave to DOS after this caller
  int16_t ArrowMenuMode = 0;  // 16-bit flag 1/0: arrow keys are returned as words by the input routine
  std::string SysopLastName;  // text: the sysop's last name (configuration line 4)
  std::string SysopName;  // text: the sysop's full name: configuration lines 3 and 4 joined by one space, or TRIBBS.SYS line 18
  std::string SfdoorsLine17;  // text: SFDOORS.DAT line 17, kept for write-back
  int16_t DropFileType = 0;  // 16-bit: which drop-file format was read: 1 PCBOARD.SYS, 2 USERS.SYS, 3 DOOR.SYS, 4 CALLINFO.BBS, 5 CHAIN.TXT, 6 DORINFOx.DEF, 7 SFDOORS.DAT, 8 USERINFO.DAT, 9 GTUSER.BBS, 10 TRIBBS.SYS; 0 in a local log-on
  int16_t TimeLimit = 0;  // 16-bit: PCBOARD.SYS time-allowed value (also SFDOORS.DAT line 14), kept for write-back
  std::string LastCallTime;  // text: DOOR.SYS line 45
  int16_t MinutesLeft = 0;  // 16-bit: minutes the caller still has in this session, never below 0
  int16_t NowMinute = 0;  // 16-bit: minute of the day at the last status-line computation (plus 1440 after midnight)
  std::string CallInfoLine34;  // text: CALLINFO.BBS line 34, kept for write-back
  int16_t KeyboardTimeout = 0;  // 16-bit: seconds without a key before the caller is logged off
  int16_t TimesOn = 0;  // 16-bit: number of calls the caller has made; 1 where the drop file does not say
  int16_t MinutesUsed = 0;  // 16-bit: minutes since the caller logged on to the BBS
  int32_t CallInfoValue16 = 0;  // 32-bit: CALLINFO.BBS line 16, kept for write-back
  int32_t DailyDownloadK = 0;  // 32-bit: kilobytes downloaded today
  int32_t DownloadK = 0;  // 32-bit: total kilobytes downloaded
  int32_t UploadK = 0;  // 32-bit: total kilobytes uploaded
  int32_t TotalDownloadBytes = 0;  // 32-bit: total bytes downloaded (USERS.SYS)
  int32_t TotalUploadBytes = 0;  // 32-bit: total bytes uploaded (USERS.SYS)
  int32_t TotalUploads = 0;  // 32-bit: number of files the caller has uploaded
  std::string UserComment;  // text: the comment stored with the caller's user record
  int16_t UserRecordNumber = 0;  // 16-bit: the caller's record number in the BBS user file
  std::string UsersFilePath;  // text: path of the PCBoard user file (PCBOARD.DAT line 29)
  std::string ProgramVersion;  // text: the program's version text " 1.00"
  std::string DataPhone;  // text: the caller's business or data telephone number
  int16_t ElapsedTimeOn = 0;  // 16-bit: PCBoard elapsed-time-on minutes from the user record or USERS.SYS
  int16_t HelpShown = 0;  // 16-bit flag 1/0: the status line shows its help rows
  int16_t InChat = 0;  // 16-bit flag 1/0: the sysop chat is active
  std::string ComPortText;  // text: the serial port as the drop file writes it: the letters COM and the port number, followed by a colon in DOOR.SYS
  std::string DoorSysBaudLine;  // text: DOOR.SYS line 2 as read, kept for write-back
  std::string CrLf;  // text: the constant carriage return + line feed (13, 10)
  int16_t LastKeyCode = 0;  // 16-bit: code of the last key examined by the input routine
  int16_t MinutesInDoor = 0;  // 16-bit: minutes since the door started
  int16_t SuppressInputNewLine = 0;  // 16-bit flag 1/0: one-shot: the next input call ends without a new line
  std::string EscChar;  // text: the constant escape character (27)
  std::string GraphicsModeText;  // text: the drop file's graphics-mode answer as read (DOOR.SYS line 20 in upper case, CALLINFO.BBS line 6, DORINFOx.DEF line 10, or "Y"/"N" from PCBOARD.SYS), kept for write-back
  int32_t LastKeyTime = 0;  // 32-bit: seconds after midnight of the last accepted key
  int16_t TimeAllowed = 0;  // 16-bit: minutes the caller had left when the door started; 999 in a local log-on
  std::string LastName;  // text: the caller's last name
  int16_t DoorStartMinute = 0;  // 16-bit: minute of the day at which the door started
  std::string SecondsLeftText;  // text: DOOR.SYS line 18 as read, kept for write-back
  std::string SpaceChar;  // text: the constant " "
  int16_t FossilSignature = 0;  // 16-bit: value returned by the FOSSIL driver's initialisation
  int16_t TimeAdjust = 0;  // 16-bit: minutes taken off the caller's time used by the sysop console (negative gives the caller more time)
  std::string SavedDropFilePath;  // text: holds `DropFilePath` while the USERINFO.DAT path reads DOOR.SYS
  std::string DorinfoSysopFirstName;  // text: DORINFOx.DEF line 2, kept for write-back
  std::string DorinfoSysopLastName;  // text: DORINFOx.DEF line 3, kept for write-back
  std::string DoorSysSysopName;  // text: DOOR.SYS line 35, kept for write-back
  int16_t SuppressCodes = 0;  // 16-bit flag: one-shot: the next output call does not expand colour codes
  int16_t CurRow = 0;  // 16-bit: tracked cursor row 1 to 23
  int16_t CurCol = 0;  // 16-bit: tracked cursor column 1 to 80

  // Binary records kept from the read at start-up to the write-back, so that
  // every byte the door does not change goes back exactly as it was read.
  std::string PcbSysRecord;    // the PCBOARD.SYS record (128 bytes)
  std::string PcbUserRecord;   // the caller's record of the PCBoard user file (400 bytes)
  std::string UsersSysRecord;  // USERS.SYS header and fixed user record (258 bytes, or 285 from version 15.00;
                               // fewer when the file holds fewer, and then written back at that length)
};

// The one caller record of the run.
extern CallerRecord Caller;
