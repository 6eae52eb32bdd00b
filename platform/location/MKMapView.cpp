/*
 * Keeps the visible region and the list of annotations, and reports changes through two optional
 * callbacks. Region changes pass through `setRegion`, which does the validation, while the
 * annotation methods work in batches and report once per batch, only if the list changed.
 */
#include "platform/location/MKMapView.h"

#include "platform/foundation/Console.h"

#include <algorithm>

namespace Location {

std::shared_ptr<MKMapView> MKMapView::create()
{
    return std::make_shared<MKMapView>();
}

void MKMapView::setRegion(const MKCoordinateRegion& region, bool animated)
{
    if (!isValidRegion(region)) {
        Foundation::print("MKMapView: invalid region ignored");
        return;
    }
    // Stored before the callback runs, so the callback already sees the new region. Setting an
    // equal region still reports.
    m_region = region;
    if (regionDidChangeCallback)
        regionDidChangeCallback(animated);
}

void MKMapView::setCenterCoordinate(CLLocationCoordinate2D center, bool animated)
{
    setRegion({ center, m_region.span }, animated);
}

bool MKMapView::insert(const std::shared_ptr<MKPointAnnotation>& annotation)
{
    // Compares pointers, so two separate annotations at the same coordinate can both be added.
    if (!annotation || std::ranges::find(m_annotations, annotation) != m_annotations.end())
        return false;
    m_annotations.push_back(annotation);
    return true;
}

void MKMapView::addAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation)
{
    addAnnotations({ annotation });
}

void MKMapView::addAnnotations(const std::vector<std::shared_ptr<MKPointAnnotation>>& annotations)
{
    bool changed = false;
    // `insert` stands on the left of || so that it runs for every annotation, even after one has
    // changed the list.
    for (const auto& annotation : annotations)
        changed = insert(annotation) || changed;
    if (changed && annotationsDidChangeCallback)
        annotationsDidChangeCallback();
}

void MKMapView::removeAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation)
{
    removeAnnotations({ annotation });
}

void MKMapView::removeAnnotations(const std::vector<std::shared_ptr<MKPointAnnotation>>& annotations)
{
    // Null entries in the argument match nothing, since `insert` keeps null out of the list.
    auto removed = std::erase_if(m_annotations, [&](const auto& annotation) {
        return std::ranges::find(annotations, annotation) != annotations.end();
    });
    if (removed > 0 && annotationsDidChangeCallback)
        annotationsDidChangeCallback();
}

void MKMapView::showAnnotations(
    const std::vector<std::shared_ptr<MKPointAnnotation>>& annotations, bool animated)
{
    // Annotations already on the map are not added twice, yet they still count towards the region
    // below.
    addAnnotations(annotations);
    std::vector<CLLocationCoordinate2D> coordinates;
    for (const auto& annotation : annotations) {
        if (annotation)
            coordinates.push_back(annotation->coordinate);
    }
    // Fits only the annotations passed in, not all those on the map. Without a valid coordinate
    // among them the region stays as it is.
    if (auto region = regionShowing(coordinates, closestShownDistance))
        setRegion(*region, animated);
}

} // namespace Location
