#pragma once

// The split screen: the picked photo in the crop-and-rotate view under the split's grid, the four
// edit panels below it (rotation, grid, metadata, watermark) with their buttons, changed dots and
// revert buttons, and the exporting panel. It owns the unsaved split record the panels edit.
#include "core/Controls/KSLSwitch.h"
#include "core/Records/EditCopyrightPosition.h"
#include "core/Records/Kasel.h"
#include "core/Records/KaselGridType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/imageio/PropertyValue.h"
#include "platform/photos/PHAsset.h"
#include "platform/uikit/AutoLayout/Constraint.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDataSource.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "split/Export/KSLExportInstagramModalView.h"
#include "split/Export/SplitAlbumSaver.h"
#include "split/screens/SplitViewController/KSLSplitKaselTopView.h"
#include "split/screens/SplitViewController/SplitViewEditPanelType.h"
#include "split/crop/TWKPhotoTweakView.h"
#include "split/edit/EditCopyrightViewController.h"
#include "split/edit/EditDetailsViewController.h"
#include "split/edit/EditGridViewController.h"
#include "split/edit/EditRotationViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class SplitViewController : public UIKit::UIViewController,
                            public UIKit::UINavigationControllerDelegate,
                            public EditRotationViewControllerDelegate,
                            public EditGridViewControllerDelegate,
                            public EditCopyrightViewControllerDelegate,
                            public UIKit::UICollectionViewDataSource,
                            public UIKit::UICollectionViewDelegateFlowLayout {
public:
    // A screen without its storyboard scene has no outlets; the scene "SplitViewController" of
    // "Main" is the one way to make a usable one.
    static std::shared_ptr<SplitViewController> create();

    // Set by the photo drawer before the view loads.
    std::shared_ptr<UIKit::UIImage> image;
    std::shared_ptr<Photos::PHAsset> asset;
    std::shared_ptr<Kasel> kasel;
    std::optional<ImageIO::PropertyDictionary> metadata;
    std::optional<double> exportStartTime;
    bool firstView { true };

    // Outlets of the scene.
    std::shared_ptr<UIKit::UIButton> toolbarDoneButton;
    std::shared_ptr<UIKit::UIButton> cancelDismissButton;
    std::shared_ptr<UIKit::UIButton> cancelPanelButton;
    std::shared_ptr<UIKit::UIButton> splitButton;
    std::shared_ptr<UIKit::UIView> exportingContainer;
    std::shared_ptr<UIKit::UIProgressView> exportingProgressView;
    std::shared_ptr<UIKit::UILabel> exportingPercentageLabel;
    std::shared_ptr<UIKit::UILabel> exportingInfoLabel;
    std::shared_ptr<UIKit::UILabel> tapIndividualPhotosInfoLabel;
    std::shared_ptr<UIKit::UILabel> exportedPhotosInfoLabel;
    std::shared_ptr<UIKit::UILabel> newPhotosHaveBeenExportedInfoLabel;

    std::shared_ptr<KaselGridType> activeGridType { KaselGridType::defaultGridType() };
    std::shared_ptr<UIKit::UIImageView> splitKaselPhotoView;

    std::shared_ptr<UIKit::UIView> editButtonsContainer;
    // A plain view stands in for the blurred background until the platform has a visual-effect view.
    std::shared_ptr<UIKit::UIView> editButtonsBackgroundView;
    std::shared_ptr<UIKit::UIButton> enableRotateButton;
    std::shared_ptr<UIKit::UIButton> enableGridButton;
    std::shared_ptr<UIKit::UIButton> enableMetadataButton;
    std::shared_ptr<UIKit::UIButton> enableCopyrightButton;
    std::shared_ptr<UIKit::UIView> rotateButtonBorderView;
    std::shared_ptr<UIKit::UIView> gridButtonBorderView;
    std::shared_ptr<UIKit::UIView> detailsButtonBorderView;
    std::shared_ptr<UIKit::UIView> copyrightButtonBorderView;
    std::shared_ptr<UIKit::UIView> rotateButtonChangedView;
    std::shared_ptr<UIKit::UIView> gridButtonChangedView;
    std::shared_ptr<UIKit::UIView> detailsButtonChangedView;
    std::shared_ptr<UIKit::UIView> copyrightButtonChangedView;
    std::shared_ptr<UIKit::UIView> editToolbar;
    std::shared_ptr<UIKit::UIView> editPanel;
    std::shared_ptr<UIKit::NSLayoutConstraint> editPanelHeightConstraint;
    std::shared_ptr<UIKit::NSLayoutConstraint> editPanelTopConstraint;
    std::optional<SplitViewEditPanelType> editPanelActiveType;
    std::shared_ptr<UIKit::UIView> editRotationViewControllerContainer;
    std::shared_ptr<UIKit::UIView> editGridViewControllerContainer;
    std::shared_ptr<UIKit::UIView> editDetailsViewControllerContainer;
    std::shared_ptr<UIKit::UIView> editCopyrightViewControllerContainer;
    std::shared_ptr<EditRotationViewController> editRotationViewController;
    std::shared_ptr<EditGridViewController> editGridViewController;
    std::shared_ptr<EditDetailsViewController> editDetailsViewController;
    std::shared_ptr<EditCopyrightViewController> editCopyrightViewController;

    bool hasRotationChanges { false };
    bool hasGridChanges { false };
    bool hasDetailsChanges { false };
    std::vector<std::string> detailsChangedValues;
    bool hasCopyrightChanges { false };
    std::vector<std::string> copyrightFieldsChangedValues;
    EditCopyrightPosition currentCopyrightPosition { EditCopyrightPosition::topLeft };

    bool exported { false };
    bool exportedInstagramViewIsHidden { true };
    std::optional<std::vector<std::shared_ptr<UIKit::UIImage>>> exportedSplitImages;
    std::optional<std::vector<std::string>> exportedSplitImageLocalIdentifiers;
    std::shared_ptr<UIKit::UIImageView> exportedImageView;
    std::shared_ptr<UIKit::UIView> exportedImagesView;
    std::shared_ptr<UIKit::UIView> exportedImagesSecondView;
    std::shared_ptr<UIKit::UIButton> exportedDoneButton;
    std::shared_ptr<UIKit::UICollectionView> exportedImagesCollectionView;
    std::shared_ptr<KSLExportInstagramModalView> exportInstagramModalView;
    std::shared_ptr<UIKit::NSLayoutConstraint> exportInstagramModalBottomConstraint;

    std::shared_ptr<KSLSplitKaselTopView> splitKaselTopView;
    std::shared_ptr<KSLSwitch> squarePortraitSwitch;
    std::shared_ptr<UIKit::UIButton> revertMetadataButton;
    // Read by the watermark panel through its delegate interface.
    std::shared_ptr<UIKit::UIButton> revertCopyrightButton() const override
    {
        return m_revertCopyrightButton;
    }
    void setRevertCopyrightButton(std::shared_ptr<UIKit::UIButton> button)
    {
        m_revertCopyrightButton = std::move(button);
    }
    // The keyboard is up while the watermark panel is open (the name is spelled so).
    bool keyboardVisisble { false };

    // The crop-and-rotate view, made over the root view with `image` on first use.
    std::shared_ptr<TWKPhotoTweakView> kaselPhotoView();
    // The key window's bottom safe-area inset plus the edit toolbar's height: how far the toolbar
    // moves down to leave the screen while no panel is open.
    virtual UIKit::CGFloat editToolbarHiddenOffset() const;
    virtual void setupExportingView();
    virtual void setupButtonTitles();
    virtual void keyboardWillShow(const Foundation::Notification&);
    virtual void keyboardWillHide(const Foundation::Notification&);

    // Panels (SplitViewController+Panels.cpp).
    virtual void showEditPanel(SplitViewEditPanelType);
    virtual void hideEditPanel();
    virtual void cancelEditPanel();
    virtual void confirmEditPanel();
    virtual void applyDetailsChanges();
    virtual void applyCopyrightChanges();
    // Grid type, rotation and watermark preview (SplitViewController+Preview.cpp).
    virtual void squarePortraitSwitchChanged(KSLSwitch&);
    virtual void applyPortraitMode(bool isOn);
    void updateCopyrightLabels(EditCopyrightPosition position, const std::string& name,
        const std::string& notice, bool hasChanges) override;
    void gridTypeSelected(const std::shared_ptr<KaselGridType>&) override;
    void rotationChanged(double degrees) override;
    virtual void applyGridType(const std::shared_ptr<KaselGridType>&);

    // Actions of the scene's controls.
    void enableRotate();
    void enableGrid();
    void enableMetadata();
    void enableCopyright();
    void closeEditPanel();
    void cancelPanelAction();
    void revertMetadataAction();
    void revertCopyrightAction();
    void split();
    // The split itself: render, show and export (SplitViewController+Export.cpp).
    virtual void splitPhoto();
    virtual void closeSplitScreen();
    void done();
    // The aligned picture at the photo's full width, with the watermark; null when it cannot be made.
    virtual std::shared_ptr<UIKit::UIImage> renderExportImage();
    virtual void showExportingView(std::function<void()> completion);
    virtual void startExport(std::shared_ptr<UIKit::UIImage> picture);
    virtual void setExportProgress(double progress);
    virtual void updateExportCount(int increment, int total);
    virtual void storeSplitRecord(SplitAlbumSaver::SavedIdentifiers, std::vector<std::shared_ptr<KaselImage>>);
    virtual void finishExport(const SplitAlbumSaver::SavedIdentifiers&);
    virtual void showExportedImages();
    virtual void selectFirstExportedImage();

    // The saved tiles, last first, and the Instagram card (SplitViewController+InstagramLogic.cpp).
    virtual void setupExportInstagramModal();
    virtual void showExportInstagramModal();
    virtual void hideExportInstagramModal();
    virtual void deselectSelectedTile();
    virtual void copySelectedTileToInstagram();
    virtual void updateVisibleTileCells(bool hasSelection);
    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    UIKit::CGSize sizeForItemAt(UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, const UIKit::IndexPath&) override;
    void willDisplay(UIKit::UICollectionView&, UIKit::UICollectionViewCell&, const UIKit::IndexPath&) override;
    void didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void didDeselectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;

    // Control set-up (SplitViewController+SetupUI.cpp).
    void setupSplitTopView();
    void setupSquarePortraitSwitch();
    void setupRevertMetadataButton();
    void setupRevertCopyrightButton();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override
    {
        return UIKit::UIStatusBarStyle::lightContent;
    }
    void prepareForSegue(UIKit::UIStoryboardSegue&, const void* sender) override;
    unsigned navigationControllerSupportedInterfaceOrientations(UIKit::UINavigationController&) override;

protected:
    SplitViewController();

private:
    using ButtonAction = void (SplitViewController::*)();
    std::shared_ptr<SplitViewController> sharedSplitViewController();
    std::shared_ptr<UIKit::UIButton> setupRevertButton(ButtonAction);
    void showEditPanelFromButton(SplitViewEditPanelType);
    void setChangedDot(const std::shared_ptr<UIKit::UIView>& dot, bool changed);
    void fillRecordFromPhoto();
    void detailsDidChange(bool hasChanges, const EditDetailsViewController::Values& values);
    UIKit::CGFloat preparePanel(SplitViewEditPanelType);
    void setPanelButtonImages(std::optional<SplitViewEditPanelType> open);
    void animatePanelIn(SplitViewEditPanelType, UIKit::CGFloat height, bool wasClosed);
    void movePanel(UIKit::CGFloat height);
    // Where the photo goes while a panel `panelHeight` high is open: up by half that height, but with
    // the crop rectangle kept clear of the tool row above and the panel below, made smaller when it
    // cannot fit between them.
    UIKit::CGAffineTransform photoTransformAbovePanel(UIKit::CGFloat panelHeight);
    std::shared_ptr<UIKit::UIView> containerOf(SplitViewEditPanelType) const;
    std::shared_ptr<UIKit::UIView> borderViewOf(SplitViewEditPanelType) const;
    std::vector<std::shared_ptr<UIKit::UIView>> borderViews() const;
    UIKit::CGFloat metadataPanelHeight() const;
    UIKit::CGFloat copyrightPanelHeight() const;

    // The export run (SplitViewController+Export.cpp).
    void exportRun(std::shared_ptr<UIKit::UIImage> picture, std::filesystem::path folder);
    void fetchSourceData();
    void writeFilesWhenReady();
    void exportSourceData(std::shared_ptr<ExportImageWriter::Encodings> encodings);
    void writeExportMetadata(ExportImageWriter::Encodings encodings, Foundation::Data sourceData);
    void saveExportedImages(std::vector<ExportImageEntry> entries);
    void popSplitScreen();
    // A run that saved no usable split ends here: the photos it saved are removed again, the cached
    // copy goes, one alert says so and its OK returns to the photo drawer.
    void endUnsavedExport(const SplitAlbumSaver::SavedIdentifiers& saved = {});
    // Taken back whole, the split leaves nothing; declined (or failing), it keeps a record that
    // lists its photos (see SplitTakeBack).
    void takeBackSavedImages(const SplitAlbumSaver::SavedIdentifiers& saved);
    void setupExportedTilesList();
    bool hasEdits() const;

    std::shared_ptr<TWKPhotoTweakView> m_kaselPhotoView;
    std::shared_ptr<UIKit::UIButton> m_revertCopyrightButton;
    int m_exportCount { 1 };
    // The split's intent on the disk, from before its first photo is saved until it is recorded or
    // taken back.
    std::shared_ptr<SplitJournal> m_journal;
    // The split's files being encoded, until the source's data has come into the cache too (both
    // are needed to write the files' heads) and they are handed on.
    std::shared_ptr<ExportImageWriter::Encodings> m_encodings;
    bool m_sourceFetched { false };
    // The album is made at most once per split: a second miss ends the run.
    bool m_albumCreationTried { false };
};

// The entries whose text is not empty.
std::map<std::string, std::string> nonEmptyValues(const std::map<std::string, std::string>&);

} // namespace Kasels
