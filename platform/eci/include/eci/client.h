// The client side of the external call interface: what RLECI calls, and how a tool names
// its COMMAREA in the parameter block.
//
// A call sends the block and the COMMAREA to the server's listener and writes back what
// the program left in the COMMAREA, with the return code (formats::EciReturn). The calls
// of one unit of work share one connection, named by the block's interface data: a run's
// first call (interface data all zeros) opens it, and the closing call (extend mode 0)
// ends it, committed, and clears the interface data for the next run; a backout call
// (formats::EciExtendMode::kBackout) ends it backed out. A client that goes away without
// either is backed out by the server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace eci {

// Registers `commarea` for the calls made with `block` (64 bytes): its handle goes into
// commareaAddress and its length into commareaLength. The area must outlive those calls.
// False when the area is longer than a call can carry.
bool setCommarea(std::span<char> block, std::span<char> commarea);

// The interface entry: runs block.programName in the server with the COMMAREA the block
// names. Never throws.
std::int16_t externalCall(std::span<char> block);

// Where the server listens: RECLENS_ECI_SOCKET, else eci.sock in RECLENS_WORK_DIR, else in
// the server's default work directory, reclens-work.
std::filesystem::path serverSocket();

}  // namespace eci
