// Reliable UDP: datagrams of a reliable socket carry {CRC-32 of the rest,
// type, sequence number} before their payload. Numbered packets are kept
// until the peer acknowledges them and sent again while it does not; what
// arrives is checked, acknowledged, freed of repeats and handed on without
// the header. Everything is logged with the prefix "RELY:".
#pragma once

#include <cstdint>

#include "platform/Sockets.h"

constexpr int64_t kRudpHeaderLength = 12;
constexpr int64_t kRudpUnnumberedHeaderLength = 8;

enum RudpType : uint32_t
{
    RUDP_UNNUMBERED = 0,
    RUDP_DATA = 1,
    RUDP_ACK = 2,
};

// Sends the payload as one numbered datagram and keeps it until it is
// acknowledged: answers the payload bytes handed over, or -4 when no more
// than the header went out.
int64_t Rudp_Send(int socketId, const SocketAddress& to, const uint8_t* payload, int64_t size);
// Checks one datagram of a reliable socket: true with the offset of the
// payload to deliver, false when nothing is delivered.
bool Rudp_Incoming(int socketId, const uint8_t* datagram, int64_t length, const SocketAddress& from,
                   int64_t* payloadOffset);
// Acknowledgements due and packets to send again; every network poll.
void Rudp_Update();
// Drops the peers and pending sends of a socket (destroyed, or no longer reliable).
void Rudp_ForgetSocket(int socketId);
// Forgets everything and starts the sequence numbers at 1 again.
void Rudp_Reset();

// What tests look at.
int Rudp_PendingCount();
int64_t Rudp_PendingBytes();
int Rudp_PeerCount();
// The most bytes of packets kept for sending again: a send past it is
// refused (-4, logged), since a peer that acknowledges nothing would
// otherwise have every packet a script sends kept for half a minute.
constexpr int64_t kRudpPendingBytesLimit = 16 * 1024 * 1024;
// The most bytes one poll sends again (at least one packet): a round of
// thousands of due packets is spread over polls instead of holding one.
constexpr int64_t kRudpResendBytesPerPoll = 256 * 1024;
// The most peers remembered: the one heard from longest ago goes first.
constexpr int kRudpPeerLimit = 1024;
// The most times one packet goes out, 3 s apart: a peer that has not
// acknowledged it by then (about half a minute) is taken to be gone, and
// everything still queued for it is dropped.
constexpr int kRudpMaxSends = 10;
// The most lines a socket writes in a second about datagrams it rejected;
// the rest are counted, and the count is written once the second is over.
constexpr int kRudpLogLinesPerSecond = 5;
