#pragma once

// The texts the screens show. Each is looked up by its key in the main bundle's default string table
// the first time any screen reads it, and kept for the rest of the run; a key the table lacks reads as
// the key itself.
#include <string>
#include <string_view>

namespace Kasels {

// Resolves one key, once per process; later reads return the same text.
const std::string& localizedText(std::string_view key);

// Every text the screens read, named after its key (a key that is a C++ keyword gets a trailing "_").
#define KASELS_LOCALIZED_TEXTS(X)                                                                            \
    X(delete_)                                                                                               \
    X(new_app_update) X(new_app_update_message) X(new_app_update_action) X(cancel) X(no_photos_selected) X(  \
        select_more_photos_to_start_creating_kasels) X(select_more_photos) X(no_photo_access)                \
        X(grant_access_in_settings) X(plus_add_more_photos) X(select_a_panorama) X(select_a_photo) X(        \
            tap_to_create_a_split) X(select_a_photo_to_create_a_split) X(error_downloading_photo)            \
            X(there_was_a_problem_downloading_your_photo_from_icloud) X(ok) X(setup) X(select) X(            \
                browse_your_photo_gallery) X(split) X(align_them_into_a_grid_and_divide) X(post)             \
                X(show_off_your_photos_on_your_instagram) X(photo_library_access) X(                         \
                    access_to_your_photo_library) X(we_ll_need_to_enable_a_few_settings)                     \
                    X(slide_across_to_get_started) X(done) X(it_looks_like_you_have_denied_photo_access) X(  \
                        open_settings) X(split_photo) X(revert) X(applying_metadata) X(x_of_x_photos)        \
                        X(finishing_up_export) X(exported_photos) X(new_photos_have_been_exported) X(        \
                            tap_on_the_individual_photos) X(name_placeholder) X(copyright_placeholder)       \
                            X(add_title) X(add_description) X(add_keywords) X(add_location) X(no_name) X(    \
                                exports) X(details) X(export_string) X(search) X(back)                       \
                                X(export_instagram_description) X(copy_to_instagram) X(post_to_instagram) X( \
                                    instagram_app_not_installed)                                             \
                                    X(please_download_instagram_in_the_app_store) X(open_app_store) X(       \
                                        support) X(settings) X(export_options) X(original) X(about_kasels)   \
                                        X(about) X(feedback) X(rate_the_app) X(follow_on_instagram) X(       \
                                            follow_on_twitter) X(like_on_facebook) X(how_to_tutorials)       \
                                            X(version_history) X(privacy_policy) X(terms_of_use) X(          \
                                                general) X(app_promotions) X(news_and_updates)               \
                                                X(build_version) X(engineering_power) X(coloring_pixels) X(  \
                                                    engineering_wizard) X(about_credit_line) X(app_feedback) \
                                                    X(email_required)                                        \
                                                        X(how_can_we_make_kasels_better_question) X(send) X( \
                                                            email_is_required) X(input_is_required)          \
                                                            X(enjoying_kasels) X(                            \
                                                                tell_us_about_your_experience_using_the_app) \
                                                                X(im_enjoying_it)                            \
                                                                    X(it_could_be_a_little_better)

namespace LocalizedText {
#define KASELS_DECLARE_TEXT(key) const std::string& key();
KASELS_LOCALIZED_TEXTS(KASELS_DECLARE_TEXT)
#undef KASELS_DECLARE_TEXT
} // namespace LocalizedText

} // namespace Kasels
