#pragma once
// The test media and the probe module the build made. A build without the
// probe has neither; only the tests that need neither run there.

#include <QDir>
#include <QString>
#include <QTest>

namespace vantrel::ui::media_fixture {

#ifdef VANTREL_TEST_MEDIA
inline constexpr bool HaveMedia = true;
inline const QDir Media(QStringLiteral(VANTREL_TEST_MEDIA));
inline const QString Module = QStringLiteral(VANTREL_PROBE_MODULE);
#else
inline constexpr bool HaveMedia = false;
inline const QDir Media;
inline const QString Module;
#endif

} // namespace vantrel::ui::media_fixture

#define REQUIRE_MEDIA()                                                                            \
    if (!vantrel::ui::media_fixture::HaveMedia)                                                    \
    QSKIP("built without the media probe")
