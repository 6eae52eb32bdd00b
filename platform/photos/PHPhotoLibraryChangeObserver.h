#pragma once

// Told of every change of the library: the application's own and those made outside it (files added,
// changed or removed in the photos folder, another choice of photos under limited access).
namespace Photos {

class PHChange;

class PHPhotoLibraryChangeObserver {
public:
    virtual ~PHPhotoLibraryChangeObserver() = default;
    // Called on the library's own queue, never on the main queue.
    virtual void photoLibraryDidChange(const PHChange& changeInstance) = 0;
};

} // namespace Photos
