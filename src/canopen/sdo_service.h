// Expedited SDO: the server of a node's dictionary, and the way of replies to the node's own clients.
#pragma once

#include "canopen/cob_id_table.h"
#include "canopen/sdo_frame.h"

namespace kest::canopen {

// Keeps no state between requests: each has its one reply at once.
class SdoService {
 public:
  SdoService(ObjectDictionary dictionary, CobIdTable& cobIds) : dictionary_(dictionary), cobIds_(cobIds) {}

  // Serves a request and returns the reply. Whatever is not an initiate upload or download is refused, even an abort.
  SdoFrame ProcessDefaultSdo(const SdoFrame& request, NmtState state);

  // Puts another node's reply into the buffer of every client that listens to this COB-ID.
  void ProcessServerResponseSdo(const CanData& reply, uint32_t cobId);

 private:
  SdoFrame ProcessUploadRequest(const SdoFrame& request) const;
  SdoFrame ProcessDownloadRequest(const SdoFrame& request, NmtState state);

  ObjectDictionary dictionary_;
  CobIdTable& cobIds_;
};

}  // namespace kest::canopen
