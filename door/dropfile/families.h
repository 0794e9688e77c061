// The drop-file families: one reader and (for the families that are written
// back) one writer each, working on Caller.DropFilePath and the caller
// record. dropfile.cpp chooses among them; each family lives in its own file.
#pragma once

#include <cstdint>
#include <string_view>

// Location numbers, as the error log reports them. The readers' numbers are
// the ones BBS sysops know from the original door; the others are ours.
namespace DropFileLocation {
constexpr int16_t CallinfoBbs = 20, WriteCallinfoBbs = 21;
constexpr int16_t DoorSys = 30, WriteDoorSys = 31;
constexpr int16_t DorinfoDef = 40, WriteDorinfoDef = 41;
constexpr int16_t GtuserBbs = 45;
constexpr int16_t PcboardSys = 50, WritePcboardSys = 51;
constexpr int16_t UsersSys = 52, WriteUsersSys = 53;
constexpr int16_t PcboardDat = 56, UserFile = 57, WriteUserFile = 58;
constexpr int16_t TribbsSys = 73, WriteTribbsSys = 74;
constexpr int16_t UserinfoDat = 75, WriteUserinfoDat = 76;
constexpr int16_t SfdoorsDat = 120, WriteSfdoorsDat = 121;
constexpr int16_t ChainTxt = 130;
constexpr int16_t Door32Sys = 140;
}  // namespace DropFileLocation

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
