/*
 * Plays a named WAV resource on one QSoundEffect, refusing a missing file or fewer than one loop;
 * a sound still loading counts as started.
 */
#include "kit/media/QtSoundPlayer.h"

#include "kit/core/Paths.h"

#include <QUrl>

namespace kit::media {

bool QtSoundPlayer::play(const QString& name, int loops)
{
    const QString path = kit::core::Paths::pathForResource(name, QStringLiteral("wav"));
    if (path.isEmpty() || loops < 1)
        return false;
    effect_.stop();
    effect_.setSource(QUrl::fromLocalFile(path));
    effect_.setLoopCount(loops);
    effect_.play();
    return effect_.status() != QSoundEffect::Error;
}

}  // namespace kit::media
