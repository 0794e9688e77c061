// The drop-file families: one reader and (for the families that are written
// back) one writer each, working on Caller.DropFilePath and the caller
// record. dropfile.cpp chooses among them; each family lives in its own file.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/faults.h"

// The readers' and writers' location numbers, from the door's one table.
namespace DropFileLocation = Location;

// DOOR.SYS (type 3).
void ReadDoorSys();
void WriteDoorSys();
// DORINFOx.DEF (type 6) and CALLINFO.BBS (type 4).
void ReadDorinfoDef();
void WriteDorinfoDef();
void ReadCallinfoBbs();
void WriteCallinfoBbs();
// PCBOARD.SYS (type 1) and USERS.SYS (type 2), with PCBOARD.DAT and the
// caller's record of the PCBoard user file.
void ReadPcboardSys();
void ReadUsersSys();
void ReadPcboardDat();
void WritePcboardSys();
void WriteUsersSys();
// The day number PCBoard stores for a yymmdd date (low 16 bits kept by the caller).
int32_t PcboardDayNumber(std::string_view Yymmdd);
// CHAIN.TXT (type 5, read only) and SFDOORS.DAT (type 7).
void ReadChainTxt();
void ReadSfdoorsDat();
void WriteSfdoorsDat();
// USERINFO.DAT (type 8, after the DOOR.SYS of its folder), GTUSER.BBS (type 9,
// read only) and TRIBBS.SYS (type 10).
void ReadUserinfoDat();
void WriteUserinfoDat();
void ReadGtuserBbs();
void ReadTribbsSys();
void WriteTribbsSys();
// DOOR32.SYS (type 11, read only).
void ReadDoor32Sys();
